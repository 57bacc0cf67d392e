# The toolkit's reader of the program's picture files against Qt's own readers.
add_executable(picturefile_test ${CMAKE_CURRENT_LIST_DIR}/picturefile_test.cpp)
target_link_libraries(picturefile_test PRIVATE tabli_toolkit Qt6::Test)
target_compile_definitions(picturefile_test PRIVATE TABLI_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")
add_test(NAME picturefile COMMAND picturefile_test)
set_tests_properties(picturefile PROPERTIES LABELS unit)

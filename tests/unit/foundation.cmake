add_executable(layout_test ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp)
target_link_libraries(layout_test PRIVATE tabli_toolkit Qt6::Test)
add_test(NAME layout_test COMMAND layout_test)
set_tests_properties(layout_test PROPERTIES LABELS unit)

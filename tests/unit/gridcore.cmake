# The string grid's pure core (sizes, navigation, scrolling, the sizing hit test), tested
# without a display.
add_executable(gridcore_test ${CMAKE_CURRENT_LIST_DIR}/gridcore_test.cpp)
target_link_libraries(gridcore_test PRIVATE tabli_toolkit Qt6::Core Qt6::Test)
add_test(NAME gridcore_test COMMAND gridcore_test)
set_tests_properties(gridcore_test PROPERTIES LABELS unit)

# Repaint planning of the grid: what a change shifts and draws anew, without a display.
add_executable(gridrepaint_test ${CMAKE_CURRENT_LIST_DIR}/gridrepaint_test.cpp)
target_link_libraries(gridrepaint_test PRIVATE tabli_toolkit Qt6::Core Qt6::Test)
add_test(NAME gridrepaint_test COMMAND gridrepaint_test)
set_tests_properties(gridrepaint_test PROPERTIES LABELS unit)

# Resizing the grid's columns and rows by mouse: the gesture without a widget.
add_executable(gridsizing_test ${CMAKE_CURRENT_LIST_DIR}/gridsizing_test.cpp)
target_link_libraries(gridsizing_test PRIVATE tabli_toolkit Qt6::Core Qt6::Test)
add_test(NAME gridsizing_test COMMAND gridsizing_test)
set_tests_properties(gridsizing_test PROPERTIES LABELS unit)

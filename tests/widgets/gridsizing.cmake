# Resizing the grid's columns and rows by dragging its header lines, on the offscreen platform.
add_executable(gridsizing_widget_test ${CMAKE_CURRENT_LIST_DIR}/gridsizing_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gridtesting.h)
target_link_libraries(gridsizing_widget_test PRIVATE tabli_program Qt6::Test)
add_test(NAME gridsizing_widget_test COMMAND gridsizing_widget_test)
set_tests_properties(gridsizing_widget_test PROPERTIES LABELS widget ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

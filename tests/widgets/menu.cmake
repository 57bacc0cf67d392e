add_executable(menu_test ${CMAKE_CURRENT_LIST_DIR}/menu_test.cpp)
target_link_libraries(menu_test PRIVATE tabli_program Qt6::Test)
add_test(NAME menu_test COMMAND menu_test)
set_tests_properties(menu_test PROPERTIES LABELS widget ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

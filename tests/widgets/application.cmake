add_executable(application_test ${CMAKE_CURRENT_LIST_DIR}/application_test.cpp)
target_link_libraries(application_test PRIVATE tabli_program Qt6::Test)
add_test(NAME application_test COMMAND application_test)
set_tests_properties(application_test PROPERTIES LABELS widget ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

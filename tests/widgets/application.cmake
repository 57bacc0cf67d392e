add_executable(application_test ${CMAKE_CURRENT_LIST_DIR}/application_test.cpp)
target_link_libraries(application_test PRIVATE tabli_program Qt6::Test)
add_test(NAME application_test COMMAND application_test)
set_tests_properties(application_test PROPERTIES LABELS widget ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

add_executable(signals_test ${CMAKE_CURRENT_LIST_DIR}/signals_test.cpp)
target_link_libraries(signals_test PRIVATE tabli_toolkit Qt6::Test)
add_test(NAME signals_test COMMAND signals_test)
set_tests_properties(signals_test PROPERTIES LABELS widget ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

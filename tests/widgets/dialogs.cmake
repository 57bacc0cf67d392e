# The exit question, the about box and the modal showing they rely on.
add_executable(dialogs_test ${CMAKE_CURRENT_LIST_DIR}/dialogs_test.cpp)
target_link_libraries(dialogs_test PRIVATE tabli_program Qt6::Test)
add_test(NAME dialogs_test COMMAND dialogs_test)
set_tests_properties(dialogs_test PROPERTIES LABELS widget ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

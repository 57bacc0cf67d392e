# Long pastes from another program's clipboard with the address space capped.
add_executable(clipboard_helper ${CMAKE_CURRENT_LIST_DIR}/clipboard_helper.cpp)
target_link_libraries(clipboard_helper PRIVATE Qt6::Gui)
add_test(NAME desktop_memory
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_memory.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_memory PROPERTIES LABELS desktop TIMEOUT 300
                     ENVIRONMENT "TABLI_CLIPBOARD_EXE=$<TARGET_FILE:clipboard_helper>")

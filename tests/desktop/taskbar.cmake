# The one task-bar entry and minimising and restoring the program as a whole, on icewm (and on
# openbox with tint2 where both are installed).
add_executable(taskbar_errorbox ${CMAKE_CURRENT_LIST_DIR}/taskbar_errorbox.cpp)
target_link_libraries(taskbar_errorbox PRIVATE tabli_program)
add_test(NAME desktop_taskbar
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_taskbar.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_taskbar PROPERTIES LABELS desktop TIMEOUT 600
                     ENVIRONMENT "TABLI_ERRORBOX_EXE=$<TARGET_FILE:taskbar_errorbox>")

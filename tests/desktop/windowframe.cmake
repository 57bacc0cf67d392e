# The windows' frames as the window manager sees them, on icewm and openbox.
add_test(NAME desktop_windowframe
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_windowframe.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_windowframe PROPERTIES LABELS desktop TIMEOUT 600
                     ENVIRONMENT "TABLI_ERRORBOX_EXE=$<TARGET_FILE:taskbar_errorbox>")

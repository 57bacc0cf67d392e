# The exit question and the about box in the real program on a real desktop.
add_test(NAME desktop_dialogs
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_dialogs.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_dialogs PROPERTIES LABELS desktop TIMEOUT 600)

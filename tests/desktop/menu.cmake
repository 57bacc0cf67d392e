# The main window's menu bar in the real program on a real desktop.
add_test(NAME desktop_menu
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_menu.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_menu PROPERTIES LABELS desktop TIMEOUT 900)

# Resizing the grid's columns and rows by dragging its header lines in the real main window.
add_test(NAME desktop_sizing
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_sizing.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_sizing PROPERTIES LABELS desktop TIMEOUT 300)

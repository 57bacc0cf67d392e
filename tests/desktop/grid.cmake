# The cell grid and its in-place editor in the real main window.
add_test(NAME desktop_grid
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_grid.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_grid PROPERTIES LABELS desktop TIMEOUT 300)

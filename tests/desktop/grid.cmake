# The cell grid and its in-place editor in the real main window. The desktop test compares
# screenshots with the grid drawn offscreen by grid_reference.
add_executable(grid_reference ${CMAKE_CURRENT_LIST_DIR}/grid_reference.cpp)
target_link_libraries(grid_reference PRIVATE tabli_program Qt6::Test)

add_test(NAME desktop_grid
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_grid.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_grid PROPERTIES LABELS desktop TIMEOUT 300
                     ENVIRONMENT "TABLI_GRID_REFERENCE=$<TARGET_FILE:grid_reference>")

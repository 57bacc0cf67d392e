# Grid repaint benchmark: instruction counts under callgrind, each step against a full repaint.
add_executable(gridbench grid/gridbench.cpp)
target_link_libraries(gridbench PRIVATE tabli_program Qt6::Test)
set_target_properties(gridbench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

add_custom_target(bench_grid
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/grid/run.py $<TARGET_FILE:gridbench>
  DEPENDS gridbench
  USES_TERMINAL
  COMMENT "Instruction counts of the grid's repaints against a full repaint")

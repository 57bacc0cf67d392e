# Long cell texts: instruction counts under callgrind, each step against the same at 10 characters.
add_executable(celltextbench celltext/celltextbench.cpp)
target_link_libraries(celltextbench PRIVATE tabli_program Qt6::Test)
set_target_properties(celltextbench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

add_custom_target(bench_celltext
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/celltext/run.py $<TARGET_FILE:celltextbench>
  DEPENDS celltextbench
  USES_TERMINAL
  COMMENT "Instruction counts of typing, repainting and moving onto long cell texts")

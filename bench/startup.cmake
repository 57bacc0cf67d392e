# Start-up benchmark: the yardstick program, a copy of tabli that reports its first paint, and
# a target that runs the comparison.
add_executable(startup_minimal startup/minimal.cpp)
target_link_libraries(startup_minimal PRIVATE Qt6::Widgets xcb)
set_target_properties(startup_minimal PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# The same start-up file as tabli, with the probe added beside it.
add_executable(startup_tabli ${PROJECT_SOURCE_DIR}/src/app/main.cpp startup/probe.cpp)
target_link_libraries(startup_tabli PRIVATE tabli_program xcb)
set_target_properties(startup_tabli PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

add_custom_target(bench_startup
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/startup/run.py
          $<TARGET_FILE:startup_tabli> $<TARGET_FILE:startup_minimal>
  DEPENDS startup_tabli startup_minimal
  USES_TERMINAL
  COMMENT "Start-up time and peak memory of tabli against a minimal Qt program")

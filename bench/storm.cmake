# The whole program's storm for a million steps (bench/storm/run.sh).
add_custom_target(bench_storm
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/storm/run.sh $<TARGET_FILE:programstorm_test>
  DEPENDS programstorm_test
  USES_TERMINAL
  COMMENT "A million steps of the storm on the whole program")

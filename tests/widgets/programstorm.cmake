# The seeded storm of input on the whole program, run in its own message loop: each seed is a
# test of its own, so that the seeds share the machine's cores. The build for use takes
# 212,500 steps in all; the sanitizer build, four times slower, takes 85,000 of them.
add_executable(programstorm_test ${CMAKE_CURRENT_LIST_DIR}/programstorm_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gridstorm.h
               ${CMAKE_CURRENT_LIST_DIR}/../common/storm.h ${CMAKE_CURRENT_LIST_DIR}/../common/screenpixels.h)
# The window manager's close request is handed in where the platform hands it.
target_link_libraries(programstorm_test PRIVATE tabli_program Qt6::Test Qt6::GuiPrivate)
if(TABLI_SANITIZE)
  set(_storm_steps 5000)
else()
  set(_storm_steps 12500)
endif()
foreach(_seed RANGE 1 17)
  add_test(NAME programstorm_test_seed${_seed} COMMAND programstorm_test "everyCheckHolds:seed ${_seed}")
  set_tests_properties(programstorm_test_seed${_seed} PROPERTIES LABELS widget
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TABLI_STORM_STEPS=${_storm_steps}")
endforeach()

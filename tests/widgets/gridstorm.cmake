# The seeded storm of input on the grid, the screen checked against a full repaint after every
# step. Each seed is a test of its own, so that the seeds share the machine's cores.
add_executable(gridstorm_test ${CMAKE_CURRENT_LIST_DIR}/gridstorm_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gridstorm.h
               ${CMAKE_CURRENT_LIST_DIR}/../common/storm.h ${CMAKE_CURRENT_LIST_DIR}/../common/screenpixels.h)
target_link_libraries(gridstorm_test PRIVATE tabli_program Qt6::Test)
foreach(_seed RANGE 1 8)
  add_test(NAME gridstorm_test_seed${_seed} COMMAND gridstorm_test "screenMatchesFullRepaint:seed ${_seed}")
  set_tests_properties(gridstorm_test_seed${_seed} PROPERTIES LABELS widget ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()

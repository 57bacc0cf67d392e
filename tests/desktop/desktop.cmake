# Desktop tests: each starts its own Xvfb and icewm on a free display, drives the real
# program with xdotool and stops everything again, so they can run in parallel.
add_test(NAME desktop_harness
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_harness.py)
set_tests_properties(desktop_harness PROPERTIES LABELS desktop TIMEOUT 300)

foreach(_desktop_test IN ITEMS mainwindow)
  add_test(NAME desktop_${_desktop_test}
           COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_${_desktop_test}.py $<TARGET_FILE:tabli>)
  set_tests_properties(desktop_${_desktop_test} PROPERTIES LABELS desktop TIMEOUT 300)
endforeach()

# Nothing started beside the program, with and without a session bus.
add_test(NAME desktop_processes
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_processes.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_processes PROPERTIES LABELS desktop TIMEOUT 300)

# Errors thrown where no handler runs: the guarded message loop.
add_executable(loop_error ${CMAKE_CURRENT_LIST_DIR}/loop_error.cpp)
target_link_libraries(loop_error PRIVATE tabli_program)
add_test(NAME desktop_loop
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_loop.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_loop PROPERTIES LABELS desktop TIMEOUT 300
                     ENVIRONMENT "TABLI_LOOPERROR_EXE=$<TARGET_FILE:loop_error>")

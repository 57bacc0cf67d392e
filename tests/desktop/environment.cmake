add_test(NAME desktop_environment
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_environment.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_environment PROPERTIES LABELS desktop TIMEOUT 600)

add_test(NAME desktop_largefonts
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_largefonts.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_largefonts PROPERTIES LABELS desktop TIMEOUT 300)

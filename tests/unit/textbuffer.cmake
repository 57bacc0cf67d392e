# A cell's stored text and the code page, tested without a display.
add_executable(textbuffer_test ${CMAKE_CURRENT_LIST_DIR}/textbuffer_test.cpp)
target_link_libraries(textbuffer_test PRIVATE tabli_toolkit Qt6::Core Qt6::Test)
add_test(NAME textbuffer_test COMMAND textbuffer_test)
set_tests_properties(textbuffer_test PROPERTIES LABELS unit)

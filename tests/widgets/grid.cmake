# The string grid and its in-place editor as widgets, on the offscreen platform.
foreach(_grid_test IN ITEMS gridwidget grideditor)
  add_executable(${_grid_test}_test ${CMAKE_CURRENT_LIST_DIR}/${_grid_test}_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gridtesting.h)
  target_link_libraries(${_grid_test}_test PRIVATE tabli_program Qt6::Test)
  add_test(NAME ${_grid_test}_test COMMAND ${_grid_test}_test)
  set_tests_properties(${_grid_test}_test PROPERTIES LABELS widget ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()

# The editor with the address space capped, as ulimit -v caps it. The sanitizers reserve far
# more address space than any cap leaves, so their build goes without this test.
if(NOT TABLI_SANITIZE)
  add_executable(memory_test ${CMAKE_CURRENT_LIST_DIR}/memory_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gridtesting.h)
  target_link_libraries(memory_test PRIVATE tabli_program Qt6::Test)
  add_test(NAME memory_test COMMAND sh -c "ulimit -v 900000 && exec \"$0\"" $<TARGET_FILE:memory_test>)
  set_tests_properties(memory_test PROPERTIES LABELS widget ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

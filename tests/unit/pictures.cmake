# Checks the committed pictures under resources/: formats, palettes and layout.
add_executable(pictures_test ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp)
target_link_libraries(pictures_test PRIVATE Qt6::Gui Qt6::Test)
target_compile_definitions(pictures_test PRIVATE TABLI_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")
add_test(NAME pictures COMMAND pictures_test)
set_tests_properties(pictures PROPERTIES LABELS unit)

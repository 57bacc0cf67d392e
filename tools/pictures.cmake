# The generator that draws the program's pictures. Its output is committed under resources/,
# so a normal build never runs it; "make pictures" redraws them after a change to the drawings.
file(GLOB _drawpictures_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/drawpictures/*.cpp ${CMAKE_CURRENT_LIST_DIR}/drawpictures/*.h)
add_executable(drawpictures ${_drawpictures_sources})
target_link_libraries(drawpictures PRIVATE Qt6::Gui)

add_custom_target(pictures
  COMMAND drawpictures ${CMAKE_SOURCE_DIR}/resources
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Drawing the pictures into resources/"
  VERBATIM)

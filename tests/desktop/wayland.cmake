# The program on a Wayland desktop (weston's headless back end), with and without XWayland.
add_executable(wayland_drive ${CMAKE_CURRENT_LIST_DIR}/wayland_drive.cpp)
target_link_libraries(wayland_drive PRIVATE tabli_program Qt6::Test)
add_test(NAME desktop_wayland
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_wayland.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_wayland PROPERTIES LABELS desktop TIMEOUT 300
                     ENVIRONMENT "TABLI_WAYLAND_DRIVE_EXE=$<TARGET_FILE:wayland_drive>")

# The ends of a session: log-off through a session manager (a small one of the tests' own,
# speaking the protocol through libSM), the display going away, and no display at start.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(TABLI_SM QUIET IMPORTED_TARGET sm ice)
endif()
if(TABLI_SM_FOUND)
  add_executable(sessionpeer ${CMAKE_CURRENT_LIST_DIR}/sessionpeer.cpp)
  target_link_libraries(sessionpeer PRIVATE PkgConfig::TABLI_SM)
  set(_sessionpeer "TABLI_SESSIONPEER_EXE=$<TARGET_FILE:sessionpeer>")
else()
  message(STATUS "libSM or libICE not found: the session test runs without its session manager")
  set(_sessionpeer "")
endif()
add_test(NAME desktop_session
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_session.py $<TARGET_FILE:tabli>)
set_tests_properties(desktop_session PROPERTIES LABELS desktop TIMEOUT 600 ENVIRONMENT "${_sessionpeer}")

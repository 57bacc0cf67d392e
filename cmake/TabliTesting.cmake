# The build rules of the tests.
#
# tabli_test_program(<target> SOURCES <file>... [LINK <library>...] [DEFINITIONS <definition>...])
#   A program of the tests: a test's own, or a helper that a desktop test starts.
#
# tabli_add_test(NAME <test> LABEL unit|widget|desktop|package
#                [PROGRAM <target>] [SOURCES <file>... [LINK <library>...] [DEFINITIONS ...]]
#                [SCRIPT <file.py>] [COMMAND <argument>...] [ARGS <argument>...]
#                [ENVIRONMENT <variable=value>...] [TIMEOUT <seconds>])
#   With SOURCES, the program PROGRAM (NAME unless given) is built from them. The test runs
#   COMMAND if given; else, with SCRIPT, the script with python3 and the program tabli as its
#   first argument (a desktop test); else PROGRAM. ARGS follow either. Widget tests run on
#   Qt's offscreen platform; desktop tests start their own X server and have 300 seconds
#   unless TIMEOUT says otherwise.

function(tabli_test_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK;DEFINITIONS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "tabli_test_program(${target}): SOURCES required, not ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE tabli_options ${arg_LINK})
  if(arg_DEFINITIONS)
    target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
  endif()
endfunction()

function(tabli_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;LABEL;PROGRAM;SCRIPT;TIMEOUT"
                        "SOURCES;LINK;DEFINITIONS;COMMAND;ARGS;ENVIRONMENT")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_NAME)
    message(FATAL_ERROR "tabli_add_test(${arg_NAME}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_LABEL MATCHES "^(unit|widget|desktop|package)$")
    message(FATAL_ERROR "tabli_add_test(${arg_NAME}): LABEL is unit, widget, desktop or package, not '${arg_LABEL}'")
  endif()
  if(NOT arg_PROGRAM)
    set(arg_PROGRAM ${arg_NAME})
  endif()
  if(arg_SOURCES)
    tabli_test_program(${arg_PROGRAM} SOURCES ${arg_SOURCES} LINK ${arg_LINK} DEFINITIONS ${arg_DEFINITIONS})
  endif()

  if(arg_COMMAND)
    set(_command ${arg_COMMAND})
  elseif(arg_SCRIPT)
    set(_command python3 ${CMAKE_CURRENT_SOURCE_DIR}/${arg_SCRIPT} $<TARGET_FILE:tabli>)
  else()
    set(_command ${arg_PROGRAM})
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${_command} ${arg_ARGS})

  set(_environment ${arg_ENVIRONMENT})
  if(arg_LABEL STREQUAL "widget")
    list(PREPEND _environment "QT_QPA_PLATFORM=offscreen")
  endif()
  if(arg_LABEL STREQUAL "desktop" AND NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  set_tests_properties(${arg_NAME} PROPERTIES LABELS ${arg_LABEL})
  if(_environment)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${_environment}")
  endif()
  if(arg_TIMEOUT)
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
endfunction()

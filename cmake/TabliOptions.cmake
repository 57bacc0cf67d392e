# The compiler's warnings and, when asked for, the sanitizers or the fuzzer's coverage, for this
# project's own targets only: each of them links tabli_options, so that a project that builds
# this one inside its own, or takes its libraries, keeps its flags as they are. The sanitizer
# builds instrument every target of ours: the toolkit, the program, the tests, the helpers and
# the benchmarks.
add_library(tabli_options INTERFACE)
target_compile_options(tabli_options INTERFACE -Wall -Wextra)
# Relative relocations packed into a bitmap: the program's relocation table shrinks from some
# 55 KB to some 30 KB, all of which is read into memory at every start, and the loader has less
# to walk through. Left out where the linker does not know the option.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" TABLI_LINKER_PACKS_RELOCATIONS)
if(TABLI_LINKER_PACKS_RELOCATIONS)
  target_link_options(tabli_options INTERFACE "LINKER:-z,pack-relative-relocs")
endif()
if(TABLI_SANITIZE)
  target_compile_options(tabli_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tabli_options INTERFACE -fsanitize=address,undefined)
endif()
# The description fuzzer (tests/fuzz), built with clang: coverage for libFuzzer everywhere.
if(TABLI_FUZZ)
  target_compile_options(tabli_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tabli_options INTERFACE -fsanitize=address,undefined)
endif()

# Links tabli_options to the object libraries that qt_add_resources made for a static library,
# given by its OUTPUT_TARGETS.
function(tabli_use_options)
  foreach(_target IN LISTS ARGN)
    target_link_libraries(${_target} PRIVATE tabli_options)
  endforeach()
endfunction()

# Fails the configuration when a target that compiles code under <directory> (and below) does
# not link tabli_options, since the sanitizer builds would leave it uninstrumented.
function(tabli_check_options directory)
  get_property(_targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(_libraries ${_target} LINK_LIBRARIES)
      if(NOT "tabli_options" IN_LIST _libraries)
        message(FATAL_ERROR "${_target} (${directory}) does not link tabli_options")
      endif()
    endif()
  endforeach()
  get_property(_subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(_subdirectory IN LISTS _subdirectories)
    tabli_check_options(${_subdirectory})
  endforeach()
endfunction()

# Shared settings for every target of our own code. Warnings are errors only where we ask
# for it (our presets and CI): a user's or a packager's build with another compiler or
# optimiser level must not fail on a warning it happens to find.
option(METRO_WERROR "Treat compiler warnings in our own code as errors" OFF)
# GCC 12 at -O3 (a plain Release build) reports out-of-bounds and overlapping copies inside
# libstdc++'s own inlined string and vector code: known false alarms of that compiler that
# would bury any real warning in a packager's log. Only those three, only there.
set(METRO_GCC12_O3_QUIET)
string(TOUPPER "${CMAKE_BUILD_TYPE}" metro_build_type)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${metro_build_type}}" MATCHES "-O3")
  set(METRO_GCC12_O3_QUIET -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
endif()

function(metro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra ${METRO_GCC12_O3_QUIET})
  if(METRO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library made of every source under the given folders (relative to the
# current source dir), named metro_<name> unless NAME is given.
function(metro_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    metro_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# What keeps a build of the whole tree affordable on a small machine (two cores are enough for CI):
# a compiler cache that also caches units built over a precompiled header, the fastest linker
# Debian has, units compiled in batches, and precompiled headers for the standard library, JSON
# and fmt, which are most of what every unit parses (a typical unit of ours is 5 % our own
# headers; most of its time goes to instantiating the same templates its neighbours do).

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # A unit built over a precompiled header is cached only when ccache is told that the header's
  # macros and time stamps do not matter to it (CMake's header defines none of either).
  set(TORVANE_CCACHE_LAUNCHER "${CMAKE_COMMAND}" -E env
    "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TORVANE_CCACHE_LAUNCHER})
endif()

# mold links the test binaries in a fraction of GNU ld's time; both compilers here accept it.
find_program(TORVANE_MOLD ld.mold)
if(TORVANE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Units compiled in batches: a unit of ours parses and instantiates mostly what its neighbours do,
# so eight compiled as one cost about a fifth of the eight compiled alone. A batch is rebuilt
# whole when one of its units changes; turn it off for single-unit rebuilds.
option(TORVANE_UNITY_BUILD "Compile each target's units in batches" OFF)
set(TORVANE_UNITY_BATCH_SIZE 8 CACHE STRING "Units in one batch of a unity build")
if(TORVANE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TORVANE_UNITY_BATCH_SIZE})
  # g++ warns of a type with a file-local member only when the type is defined in an included
  # file, and in a batch every unit is one: the warning says nothing about our code there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

option(TORVANE_PRECOMPILED_HEADERS "Precompile the standard library, JSON and fmt headers" ON)

set(TORVANE_STANDARD_HEADERS
  <algorithm> <array> <atomic> <chrono> <coroutine> <cstdint> <deque> <exception> <expected>
  <filesystem> <functional> <map> <memory> <mutex> <optional> <ranges> <set> <span> <stdexcept>
  <string> <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector>
  <nlohmann/json.hpp> <fmt/format.h>)

# torvane_precompile(<target> [extra headers...]): gives the target a precompiled header of the
# common headers and the extra ones.
function(torvane_precompile target)
  if(TORVANE_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${TORVANE_STANDARD_HEADERS} ${ARGN})
  endif()
endfunction()

# torvane_precompile_like(<target> <other>): reuses the other target's precompiled header, for
# targets compiled with the same options.
function(torvane_precompile_like target other)
  if(TORVANE_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${other})
  endif()
endfunction()

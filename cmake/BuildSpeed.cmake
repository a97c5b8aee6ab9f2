# What keeps a build of the whole tree affordable on a small machine (two cores are enough for CI):
# a compiler cache, the fastest linker Debian has, every target's units compiled in batches (a unit
# of ours spends most of its time on the standard library, JSON, fmt and the templates its
# neighbours instantiate too), and QML compiled to byte code only outside release builds.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # A unit built over a precompiled header (when they are on) is cached only when ccache is told
  # that the header's macros and time stamps do not matter to it (CMake's header defines neither).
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
# so eight compiled as one cost about a fifth of the eight compiled alone, and sixteen less again.
# A batch is rebuilt whole when one of its units changes: a smaller batch (or none) suits a round
# of single-unit rebuilds. A file-local name must not repeat a neighbour's, so the tests' and
# benchmarks' files keep theirs in a namespace named after the file.
option(TORVANE_UNITY_BUILD "Compile each target's units in batches" ON)
set(TORVANE_UNITY_BATCH_SIZE 16 CACHE STRING "Units in one batch of a unity build")
if(TORVANE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TORVANE_UNITY_BATCH_SIZE})
  # g++ warns of a type with a file-local member only when the type is defined in an included
  # file, and in a batch every unit is one: the warning says nothing about our code there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# Measured on batches of eight, a precompiled header of these costs more than it saves: loading
# its 120 to 150 MB takes a unit more system time than parsing the headers takes it, and its path
# keeps the compiler cache from sharing units between build folders. Off unless asked for.
option(TORVANE_PRECOMPILED_HEADERS "Precompile the standard library, JSON and fmt headers" OFF)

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

# The views compile their QML to byte code only: the C++ that qmlcachegen can also write for each
# file's bindings costs about five seconds of compiling a file, more than all the view models
# together, and buys a debug build nothing. A release build keeps it.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(TORVANE_QML_COMPILE_TO_CPP_DEFAULT ON)
else()
  set(TORVANE_QML_COMPILE_TO_CPP_DEFAULT OFF)
endif()
option(TORVANE_QML_COMPILE_TO_CPP "Compile the views' QML bindings to C++ as well as to byte code"
  ${TORVANE_QML_COMPILE_TO_CPP_DEFAULT})

# torvane_views_module(<target>): what every QML module of views shares: the source root to include
# from, Qt without its keyword macros, the precompiled Qt headers and how its QML is compiled.
function(torvane_views_module target)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  torvane_precompile(${target} ${TORVANE_QT_HEADERS})
  if(NOT TORVANE_QML_COMPILE_TO_CPP)
    set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  endif()
endfunction()

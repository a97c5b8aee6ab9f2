# The fuzz targets take a small part of the core. A build of the other presets links each target as
# a replay program and leaves its link map in <build>/fuzz/maps; given that folder
# (TORVANE_FUZZ_LINK_MAPS, or the environment variable of that name), the fuzz build compiles only
# the core's units those maps name, instead of the whole core a second time. Without maps (or with
# maps that name nothing of the core) it compiles the whole core.
set(TORVANE_FUZZ_LINK_MAPS "$ENV{TORVANE_FUZZ_LINK_MAPS}" CACHE PATH
  "Folder of the replay programs' link maps; the fuzz build compiles only the core units they name")

function(torvane_fuzz_core_sources sources_variable)
  if(NOT TORVANE_FUZZ_LINK_MAPS)
    return()
  endif()
  file(GLOB maps "${TORVANE_FUZZ_LINK_MAPS}/*.map")
  set(members)
  foreach(map ${maps})
    file(STRINGS "${map}" lines REGEX "libtorvane_core\\.a\\(")
    foreach(line ${lines})
      string(REGEX MATCHALL "libtorvane_core\\.a\\([^)]+\\.o\\)" found "${line}")
      foreach(entry ${found})
        string(REGEX REPLACE "^libtorvane_core\\.a\\((.+)\\.o\\)$" "\\1" member "${entry}")
        list(APPEND members "${member}")
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES members)
  if(NOT members)
    message(STATUS "Fuzz build: no core units named in ${TORVANE_FUZZ_LINK_MAPS}; compiling the whole core")
    return()
  endif()
  # An archive names its members by file name only: every source of that name is kept.
  set(kept)
  foreach(source ${${sources_variable}})
    get_filename_component(name "${source}" NAME)
    if(name IN_LIST members)
      list(APPEND kept "${source}")
    endif()
  endforeach()
  if(NOT kept)
    # Maps of a batched build name batches, not sources: nothing to go by.
    message(STATUS "Fuzz build: the link maps in ${TORVANE_FUZZ_LINK_MAPS} name no core source; compiling the whole core")
    return()
  endif()
  list(LENGTH kept kept_count)
  list(LENGTH ${sources_variable} all_count)
  message(STATUS "Fuzz build: ${kept_count} of the core's ${all_count} units, as the link maps in ${TORVANE_FUZZ_LINK_MAPS} name them")
  set(${sources_variable} ${kept} PARENT_SCOPE)
endfunction()

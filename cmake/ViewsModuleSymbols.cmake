# Writes the dynamic list of the symbols the program exports for its views module: every symbol the
# module takes from outside (undefined in it) or defines only weakly (inline functions, template
# instances, their static data), so that the module binds those to the program's one copy. Nothing
# else of the program is exported.
#
#   cmake -DNM=<nm> -DMODULE=<module file> -DOUTPUT=<list file> -P ViewsModuleSymbols.cmake
execute_process(COMMAND "${NM}" -D --format=posix "${MODULE}"
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed ERROR_VARIABLE problem)
if(failed)
  message(FATAL_ERROR "Could not list the symbols of ${MODULE}: ${problem}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(list "{\n")
foreach(line IN LISTS lines)
  # "name type [value size]"; versioned names ("memcpy@GLIBC_2.14") are other libraries'.
  if(line MATCHES "^([^ @]+) [UWVuv]( |$)")
    string(APPEND list "  \"${CMAKE_MATCH_1}\";\n")
  endif()
endforeach()
string(APPEND list "};\n")
file(WRITE "${OUTPUT}.tmp" "${list}")
# Unchanged lists leave the program's link as it is.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")

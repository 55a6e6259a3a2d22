# cmake -DPROGRAM=<executable> -DNM=<nm> -DARCHIVES=<a|b|...> -P CheckProgramLinksNoTesting.cmake
#
# Fails when the program holds code of a testing library: a global symbol
# that one of the testing libraries' archives defines (functions, data, not
# inline or template code, which any object may carry) is defined in the
# program too, which the linker does only by taking that archive's object.
# The program must keep its symbol table (not stripped).

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PROGRAM OR NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "CheckProgramLinksNoTesting: the program \"${PROGRAM}\" does not exist")
endif()
if(NOT NM)
  message(FATAL_ERROR "CheckProgramLinksNoTesting: no nm to read the program with (binutils)")
endif()
if(NOT ARCHIVES)
  message(FATAL_ERROR "CheckProgramLinksNoTesting: no testing archives given")
endif()
string(REPLACE "|" ";" ARCHIVES "${ARCHIVES}")

# "<name> <type>" for the symbols a file defines: of an archive its global
# code and data (weak ones, W and V, left out, as are the members' headers
# "name.o:"); of the program also those the link made local.
function(defined_symbols file scope out)
  set(options --defined-only --format=posix)
  set(types "TDBR")
  if(scope STREQUAL "global")
    list(APPEND options --extern-only)
  else()
    set(types "TtDdBbRr")
  endif()
  execute_process(COMMAND "${NM}" ${options} "${file}"
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "CheckProgramLinksNoTesting: nm ${file} failed (${status}): ${errors}")
  endif()
  string(REGEX MATCHALL "(^|\n)[^ \n]+ [${types}]" symbols "${listing}")
  set(${out} "${symbols}" PARENT_SCOPE)
endfunction()

defined_symbols("${PROGRAM}" all program_symbols)
list(LENGTH program_symbols program_count)
if(program_count EQUAL 0)
  message(FATAL_ERROR "CheckProgramLinksNoTesting: ${PROGRAM} defines no symbols: stripped?")
endif()
foreach(entry IN LISTS program_symbols)
  string(STRIP "${entry}" entry)
  string(REGEX REPLACE " .*" "" name "${entry}")
  set("P.${name}" TRUE)
endforeach()

set(failures "")
foreach(archive IN LISTS ARCHIVES)
  if(NOT EXISTS "${archive}")
    message(FATAL_ERROR "CheckProgramLinksNoTesting: the testing archive \"${archive}\" does not exist")
  endif()
  defined_symbols("${archive}" global symbols)
  get_filename_component(archive_name "${archive}" NAME)
  foreach(entry IN LISTS symbols)
    string(STRIP "${entry}" entry)
    string(REGEX REPLACE " .*" "" name "${entry}")
    if(DEFINED "P.${name}")
      list(APPEND failures "${archive_name}: ${name}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(REMOVE_DUPLICATES failures)
  list(LENGTH failures count)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The program holds ${count} symbols of testing libraries:\n  ${text}")
endif()
list(LENGTH ARCHIVES archives)
message(STATUS "The program (${program_count} symbols) holds nothing of the ${archives} testing libraries")

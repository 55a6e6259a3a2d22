# cmake -DOPALITE_DIR=<opalite> -P CheckBindingApart.cmake
#
# Fails when the store binding (opalite/) includes a header of the setup
# document: setup builds on opalite, never the other way.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED OPALITE_DIR)
  message(FATAL_ERROR "CheckBindingApart: OPALITE_DIR is not set")
endif()
get_filename_component(OPALITE_DIR "${OPALITE_DIR}" ABSOLUTE)
file(GLOB_RECURSE files "${OPALITE_DIR}/include/*.h" "${OPALITE_DIR}/src/*.h" "${OPALITE_DIR}/src/*.cpp"
  "${OPALITE_DIR}/tests/*.h" "${OPALITE_DIR}/tests/*.cpp")
if(NOT files)
  message(FATAL_ERROR "CheckBindingApart: no sources under ${OPALITE_DIR}")
endif()
set(failures "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]setup/")
  foreach(line IN LISTS lines)
    list(APPEND failures "${file}: the store binding includes the setup document: ${line}")
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Binding includes the document:\n  ${text}")
endif()
message(STATUS "Binding apart: opalite includes no setup header")

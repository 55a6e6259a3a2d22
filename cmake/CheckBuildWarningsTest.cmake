# Runs scripts/check-build-warnings.sh on small build outputs: a warning fails
# a g++ 12 build outside the sanitizer build, is only listed otherwise, and a
# clean output passes.
#
#   cmake -DSCRIPT=<check-build-warnings.sh> -DWORK_DIR=<scratch folder> -P CheckBuildWarningsTest.cmake

cmake_minimum_required(VERSION 3.25)

set(clean "[1/2] Building CXX object a.o\n[2/2] Linking CXX executable a\n")
set(warned "[1/2] Building CXX object a.o\nsrc/a.cpp:3:18: warning: unused parameter 'role' [-Wunused-parameter]\n    3 | int f(int role) { return 0; }\n[2/2] Linking CXX executable a\n")
set(refused_pch "[1/1] Building CXX object b.o\ncc1plus: warning: b.hxx.gch: not used because `NDEBUG' not defined [-Winvalid-pch]\n")
set(note_only "[1/1] Building CXX object c.o\nsrc/c.cpp:9: note: the text 'warning: ' in a message is no warning\n")

# name | output | compiler id | version | extra argument | expected exit code
set(cases
  "clean|clean|GNU|12.2.0||0"
  "warning-gcc12|warned|GNU|12.2.0||1"
  "refused-pch-gcc12|refused_pch|GNU|12.2.0||1"
  "warning-gcc13|warned|GNU|13.1.0||0"
  "warning-clang|warned|Clang|16.0.6||0"
  "warning-sanitize|warned|GNU|12.2.0|--sanitize|0"
  "note-gcc12|note_only|GNU|12.2.0||0")

file(MAKE_DIRECTORY "${WORK_DIR}")
set(failures "")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 output)
  list(GET fields 2 compiler)
  list(GET fields 3 version)
  list(GET fields 4 extra)
  list(GET fields 5 expected)
  set(log "${WORK_DIR}/${name}.txt")
  file(WRITE "${log}" "${${output}}")
  execute_process(COMMAND bash "${SCRIPT}" "${log}" "${compiler}" "${version}" ${extra}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result STREQUAL expected)
    list(APPEND failures "${name}: exit code ${result}, expected ${expected}: ${err}")
  elseif(NOT output STREQUAL "clean" AND NOT output STREQUAL "note_only" AND NOT err MATCHES "warning: ")
    list(APPEND failures "${name}: the warning is not listed: ${err}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()

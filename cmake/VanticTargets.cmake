# Helpers shared by every library's CMakeLists.

set(VANTIC_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

option(VANTIC_TEST_PCH "Compile the test programs and benchmarks with a shared precompiled header" ON)
# The test programs' own sources (test cases, fixtures, test doubles) are not
# optimised; the libraries they test keep the build type's flags (inline code
# of their headers compiles as the including test does). Optimising
# GoogleTest's assertion code, which nothing needs fast, cost a third of a
# test batch at -O2 and a sixth at -O1. Empty keeps the build type's. (A build
# dir configured before keeps the value in its cache.)
set(VANTIC_TEST_OPTIMIZATION "-O0" CACHE STRING "Optimisation flag of the test programs' own sources")

# vantic_add_tests(<name> LIBS <targets...> SOURCES <files...> [LABELS <labels...>])
# One test program per library. CTest runs it one test suite per process (a
# suite with many cases in a few shards): the toolkit and the fixtures start
# once per suite, not once per case, and ctest -j still spreads the suites
# over the cores. Each process writes a GoogleTest XML report beside the build,
# which the test command reads for the cases' results and skips.
function(vantic_add_tests name)
  if(NOT VANTIC_BUILD_TESTS)
    return()
  endif()
  # CASE_SECONDS: the time one case may take, for programs whose cases are
  # long walks (the default is the suite script's).
  cmake_parse_arguments(ARG "" "CASE_SECONDS" "LIBS;SOURCES;LABELS" ${ARGN})
  set(gui OFF)
  if("gui" IN_LIST ARG_LABELS)
    set(gui ON)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # A window test program runs the suites of a whole run apart.
  if(gui)
    set(main zarn_gui_testing_main)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${main})
  if(VANTIC_TEST_PCH)
    # At the end of the calling folder, once the program's links are complete
    # and its folder's imported targets are still in sight.
    # (EVAL: a deferred call reads its variables only when it runs.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _vantic_test_pch_choose [[${name}]])")
  endif()
  target_compile_definitions(${name} PRIVATE VANTIC_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  _vantic_test_optimization(${name})
  # About 32 files a batch: each batch loads the precompiled header and
  # emits the inline code of GoogleTest and the libraries again, so a small
  # remainder joins the other batches; yet one batch of 48 to 59 files
  # compiled slower than two of half the size.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VANTIC_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 32
                                           VANTIC_UNITY_EVEN_BATCHES ON)

  string(REPLACE ";" "\;" labels "${ARG_LABELS}")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(VANTIC_TEST_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(VANTIC_TEST_NAME [==[${name}]==])
set(VANTIC_TEST_LABELS [==[${labels}]==])
set(VANTIC_TEST_GUI ${gui})
set(VANTIC_TEST_CASE_SECONDS [==[${ARG_CASE_SECONDS}]==])
set(VANTIC_TEST_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(VANTIC_TEST_SUITES_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(VANTIC_TEST_REPORT_DIR [==[${CMAKE_BINARY_DIR}/test-reports]==])
set(VANTIC_TEST_DISPLAY_WRAPPER [==[${VANTIC_CMAKE_DIR}/with-test-display.sh]==])
set(VANTIC_CMAKE_COMMAND [==[${CMAKE_COMMAND}]==])
include([==[${VANTIC_CMAKE_DIR}/VanticTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# After the build type's flags, so that it wins; a debug build keeps -O0.
function(_vantic_test_optimization target)
  if(VANTIC_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${VANTIC_TEST_OPTIMIZATION}>)
    # When optimising, g++ 12 inlines a signal's emission record without the
    # destructor that unlinks it, and takes the record for a dangling pointer.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-dangling-pointer)
    endif()
  endif()
endfunction()

# Unity builds. Every target whose UNITY_BUILD property is on (the top-level
# CMakeLists sets the default) is compiled in batches of UNITY_BUILD_BATCH_SIZE
# sources, as CMake's own unity build would, with two differences: a batch
# names its files by paths relative to itself, so that a clone in another
# folder finds its batches in ccache (CMake's batches name them by absolute
# path), and a target's sources are batched only when they compile alike.
# Files that must compile alone set SKIP_UNITY_BUILD_INCLUSION.
set(_vantic_unity_excluding_properties
  SKIP_UNITY_BUILD_INCLUSION GENERATED HEADER_FILE_ONLY EXTERNAL_OBJECT SKIP_PRECOMPILE_HEADERS
  COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)

function(_vantic_unity_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  # CMake must not batch them a second time.
  set_property(TARGET ${target} PROPERTY UNITY_BUILD OFF)
  get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT batch_size GREATER 0)
    set(batch_size 8)
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  set(out_dir "${binary_dir}/unity/${target}")

  set(kept "")
  set(batched "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
      list(APPEND kept "${source}")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
    set(alone OFF)
    foreach(property IN LISTS _vantic_unity_excluding_properties)
      get_source_file_property(value "${path}" DIRECTORY "${source_dir}" ${property})
      if(value)
        set(alone ON)
        break()
      endif()
    endforeach()
    if(alone)
      list(APPEND kept "${source}")
    else()
      list(APPEND batched "${path}")
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  # Test programs split their sources evenly into the nearest number of
  # batches: 45 files make one batch, not one of 32 and one of 13; 53 make
  # two of 27 and 26.
  get_target_property(even ${target} VANTIC_UNITY_EVEN_BATCHES)
  if(even)
    math(EXPR batches "(${count} + ${batch_size} / 2) / ${batch_size}")
    if(batches LESS 1)
      set(batches 1)
    endif()
    math(EXPR batch_size "(${count} + ${batches} - 1) / ${batches}")
  endif()

  set(batch_files "")
  set(index 0)
  set(content "")
  set(in_batch 0)
  foreach(path IN LISTS batched)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${out_dir}" OUTPUT_VARIABLE relative)
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL batch_size)
      _vantic_unity_write("${out_dir}/batch_${index}.cxx" "${content}")
      list(APPEND batch_files "${out_dir}/batch_${index}.cxx")
      math(EXPR index "${index} + 1")
      set(content "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    _vantic_unity_write("${out_dir}/batch_${index}.cxx" "${content}")
    list(APPEND batch_files "${out_dir}/batch_${index}.cxx")
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batch_files})
  # In a batch every file but the first counts as a header to GCC, which then
  # warns of each class that holds a type from an unnamed namespace.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Rewritten only when it changes, so that a new configure rebuilds nothing.
function(_vantic_unity_write file content)
  file(CONFIGURE OUTPUT "${file}" CONTENT "${content}" @ONLY)
endfunction()

function(_vantic_unity_directory dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    _vantic_unity_target(${target})
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _vantic_unity_directory("${subdir}")
  endforeach()
endfunction()

# Once every target is declared: at the end of the top-level CMakeLists.
cmake_language(DEFER CALL _vantic_unity_directory "${CMAKE_CURRENT_SOURCE_DIR}")

# Precompiled headers of the test programs. Parsing GoogleTest, the standard
# library, wx, GTK and the setup document's headers cost every test batch and
# every one-file test program a few seconds; each test program now loads one
# shared header, built once per kind of program: the kind is what its link
# libraries bring (the setup document, the wx layer, the window-test
# helpers), since GCC only takes a header built with the same definitions and
# what a kind's header holds must be in every program of that kind's reach.
# A header holds only what nearly every program of its kind parses: loading
# it costs each batch time too. The hosts are object libraries compiled as the
# programs are (-fPIE, the tests' optimisation), since GCC refuses a header
# built otherwise; CMake adds -Winvalid-pch, so a refused header shows as a
# warning in the build log, which fails the test command.
set(_vantic_test_pch_headers
  <string> <string_view> <vector> <memory> <functional> <algorithm> <map> <set> <array>
  <optional> <cstdint> <cstring> <stdexcept> <utility> <limits> <sstream> <mutex> <atomic> <thread>
  <chrono> <filesystem>)
set(_vantic_test_pch_setup_headers <setup/document/Setup.h> <setup/document/SetupModel.h> <setup/document/SetupParts.h>)
set(_vantic_test_pch_wx_headers <wx/wx.h>)
set(_vantic_test_pch_gui_testing_headers <zarn/testing/WxTestApp.h> <zarn/testing/UiWait.h>)
# What each part of a kind links, in the order the kind names them.
set(_vantic_test_pch_setup_link setup)
set(_vantic_test_pch_wx_link zarn_gui_wx)
set(_vantic_test_pch_gui_testing_link zarn_gui_testing)

# _vantic_test_pch_kind(<target> <out-var>): the parts of <target>'s reach
# among setup, wx and gui_testing, joined by "-" ("base" for none of them);
# "" (no shared header) when something other than the wx layer adds -pthread
# (which defines _REENTRANT, so GCC refuses a header built without it).
function(_vantic_test_pch_kind target out)
  set(queue ${target})
  set(seen "")
  set(found "")
  set(pthread OFF)
  while(queue)
    list(POP_FRONT queue item)
    # Links of static libraries ($<LINK_ONLY:…>) bring no compile flags.
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      set(item "${aliased}")
    endif()
    list(APPEND seen "${item}")
    foreach(part setup wx gui_testing)
      if(item IN_LIST _vantic_test_pch_${part}_link)
        list(APPEND found ${part})
      endif()
    endforeach()
    if(item STREQUAL "zarn_gui_deps")
      list(APPEND found wx)
    endif()
    get_target_property(options "${item}" INTERFACE_COMPILE_OPTIONS)
    if(options AND "-pthread" IN_LIST options)
      set(pthread ON)
    endif()
    if(item STREQUAL target)
      get_target_property(links "${item}" LINK_LIBRARIES)
    else()
      get_target_property(links "${item}" INTERFACE_LINK_LIBRARIES)
    endif()
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(kind "")
  foreach(part setup wx gui_testing)
    if(part IN_LIST found)
      list(APPEND kind ${part})
    endif()
  endforeach()
  if(pthread AND NOT "wx" IN_LIST kind)
    set(kind "")
  elseif(NOT kind)
    set(kind base)
  endif()
  list(JOIN kind "-" kind)
  set(${out} "${kind}" PARENT_SCOPE)
endfunction()

# _vantic_test_pch_host(<host> <kind> <flavour>): the host of a kind's header
# for test programs (flavour "test": GoogleTest, the tests' optimisation) or
# benchmarks ("bench": Google Benchmark, the build type's optimisation).
function(_vantic_test_pch_host host kind flavour)
  if(TARGET ${host})
    return()
  endif()
  set(source "${CMAKE_BINARY_DIR}/${host}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// Only builds the precompiled header the programs share.\n")
  add_library(${host} OBJECT "${source}")
  set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE OFF UNITY_BUILD OFF)
  if(CMAKE_POSITION_INDEPENDENT_CODE)
    target_compile_options(${host} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  endif()
  if(flavour STREQUAL "bench")
    target_link_libraries(${host} PRIVATE vantic_bench_support)
    set(headers <benchmark/benchmark.h>)
  else()
    # GCC takes the header only where it was built with the same optimisation.
    _vantic_test_optimization(${host})
    target_link_libraries(${host} PRIVATE GTest::gtest)
    set(headers <gtest/gtest.h>)
  endif()
  list(APPEND headers ${_vantic_test_pch_headers})
  string(REPLACE "-" ";" parts "${kind}")
  foreach(part IN LISTS parts)
    if(DEFINED _vantic_test_pch_${part}_link)
      # The part's flags alone: GCC refuses the header in a program that
      # lacks a definition the header was built with.
      target_link_libraries(${host} PRIVATE ${_vantic_test_pch_${part}_link})
      list(APPEND headers ${_vantic_test_pch_${part}_headers})
    endif()
  endforeach()
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# _vantic_test_pch_choose(<target> [<flavour>]): gives a test program (or a
# benchmark, flavour "bench") the shared header of its kind.
function(_vantic_test_pch_choose target)
  set(flavour test)
  if(ARGC GREATER 1)
    set(flavour "${ARGV1}")
  endif()
  # A program with a header of its own keeps it.
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(own OR reused)
    return()
  endif()
  _vantic_test_pch_kind(${target} kind)
  if(kind STREQUAL "")
    return()
  endif()
  string(REPLACE "-" "_" host "vantic_${flavour}_pch_${kind}")
  _vantic_test_pch_host(${host} "${kind}" ${flavour})
  set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${host})
endfunction()

# Helpers shared by every library's CMakeLists.

set(VANTIC_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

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
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # No precompiled header: measured with g++ 12, a GoogleTest one (over 100 MB)
  # costs each test file more to load than it saves in parsing.
  target_compile_definitions(${name} PRIVATE VANTIC_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VANTIC_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  # In a batch every test file but the first counts as a header to GCC, which
  # then warns of each fixture kept in an unnamed namespace.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

  set(gui OFF)
  if("gui" IN_LIST ARG_LABELS)
    set(gui ON)
  endif()
  string(REPLACE ";" "\;" labels "${ARG_LABELS}")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(VANTIC_TEST_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(VANTIC_TEST_NAME [==[${name}]==])
set(VANTIC_TEST_LABELS [==[${labels}]==])
set(VANTIC_TEST_GUI ${gui})
set(VANTIC_TEST_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(VANTIC_TEST_SUITES_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(VANTIC_TEST_REPORT_DIR [==[${CMAKE_BINARY_DIR}/test-reports]==])
set(VANTIC_TEST_DISPLAY_WRAPPER [==[${VANTIC_CMAKE_DIR}/with-test-display.sh]==])
set(VANTIC_CMAKE_COMMAND [==[${CMAKE_COMMAND}]==])
include([==[${VANTIC_CMAKE_DIR}/VanticTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

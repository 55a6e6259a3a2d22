# Helpers shared by every library's CMakeLists.

# vantic_add_tests(<name> LIBS <targets...> SOURCES <files...> [LABELS <labels...>])
# One test program per library; every GoogleTest case becomes its own CTest test
# so that ctest -j spreads them over the cores.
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
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

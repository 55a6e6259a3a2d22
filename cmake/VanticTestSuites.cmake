# Read by ctest before a run (the include file vantic_add_tests generates):
# lists the cases of one test program and adds one ctest test per test suite,
# large suites cut into shards. The list is cached next to the program and made
# again when the program or its include file is newer.
#
# Inputs: VANTIC_TEST_PROGRAM, VANTIC_TEST_NAME, VANTIC_TEST_LABELS,
# VANTIC_TEST_GUI, VANTIC_TEST_CASE_SECONDS (may be empty),
# VANTIC_TEST_WORKDIR, VANTIC_TEST_SUITES_FILE, VANTIC_TEST_REPORT_DIR,
# VANTIC_TEST_DISPLAY_WRAPPER, VANTIC_CMAKE_COMMAND.
# VANTIC_TEST_TIMEOUT_SCALE in the environment stretches the time limits
# (sanitizer builds run several times slower).

if(NOT EXISTS "${VANTIC_TEST_PROGRAM}")
  # Not built: a test that fails says so instead of silently running nothing.
  add_test("${VANTIC_TEST_NAME}_NOT_BUILT" "${VANTIC_CMAKE_COMMAND}" -E echo
           "${VANTIC_TEST_PROGRAM} was not built")
  set_tests_properties("${VANTIC_TEST_NAME}_NOT_BUILT" PROPERTIES FAIL_REGULAR_EXPRESSION "was not built")
  return()
endif()

set(scale "$ENV{VANTIC_TEST_TIMEOUT_SCALE}")
if(NOT scale MATCHES "^[1-9][0-9]*$")
  set(scale 1)
endif()
set(stamp "${VANTIC_TEST_SUITES_FILE}.scale${scale}")

if(NOT EXISTS "${VANTIC_TEST_SUITES_FILE}" OR NOT EXISTS "${stamp}"
   OR "${VANTIC_TEST_PROGRAM}" IS_NEWER_THAN "${VANTIC_TEST_SUITES_FILE}"
   OR "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${VANTIC_TEST_SUITES_FILE}")
  execute_process(COMMAND "${VANTIC_TEST_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${VANTIC_TEST_WORKDIR}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors
                  RESULT_VARIABLE listed TIMEOUT 60)
  if(NOT listed EQUAL 0)
    string(REPLACE "\n" " " listing_errors "${listing_errors}")
    file(WRITE "${VANTIC_TEST_SUITES_FILE}"
      "add_test([==[${VANTIC_TEST_NAME}_LIST_FAILED]==] [==[${VANTIC_CMAKE_COMMAND}]==] -E echo [==[${VANTIC_TEST_PROGRAM} --gtest_list_tests failed (${listed}): ${listing_errors}]==])\n"
      "set_tests_properties([==[${VANTIC_TEST_NAME}_LIST_FAILED]==] PROPERTIES FAIL_REGULAR_EXPRESSION [==[failed]==])\n")
    include("${VANTIC_TEST_SUITES_FILE}")
    return()
  endif()

  # One entry per line; comments (# GetParam() = …) may hold semicolons.
  string(REGEX REPLACE "[ \t]*#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")

  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ].*)$")
      if(suite STREQUAL "")
        continue()
      endif()
      list(APPEND "cases_${suite_id}" "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(LENGTH suites suite_id)
      list(APPEND suites "${suite}")
      set("cases_${suite_id}" "")
    endif()
  endforeach()

  # A window test starts the toolkit and opens windows; shards stay smaller
  # so that the slowest of them does not hold up the end of the run.
  if(VANTIC_TEST_GUI)
    set(shard_size 24)
    set(per_case 20)
    set(resources "RESOURCE_GROUPS displays:1")
  else()
    set(shard_size 80)
    set(per_case 10)
    set(resources "")
  endif()
  # A program whose cases are long walks says so; its suites start first (a
  # higher COST), so that the slowest do not start last and hold up the end
  # of the run. Without that, ctest starts tests in the order they are
  # declared, and the program's suites came last.
  set(cost "")
  if(VANTIC_TEST_CASE_SECONDS MATCHES "^[1-9][0-9]*$")
    set(per_case ${VANTIC_TEST_CASE_SECONDS})
    set(cost ON)
  endif()

  set(out "")
  set(suite_id 0)
  foreach(suite IN LISTS suites)
    set(cases ${cases_${suite_id}})
    math(EXPR suite_id "${suite_id} + 1")
    list(LENGTH cases count)
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR shards "(${count} + ${shard_size} - 1) / ${shard_size}")
    string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" file_name "${VANTIC_TEST_NAME}.${suite}")
    foreach(shard RANGE 1 ${shards})
      if(shards EQUAL 1)
        set(test "${VANTIC_TEST_NAME}.${suite}")
        set(filter "${suite}.*")
        set(report "${file_name}.xml")
        set(in_shard ${count})
      else()
        set(test "${VANTIC_TEST_NAME}.${suite}#${shard}")
        set(report "${file_name}.${shard}.xml")
        # Even shards: every one gets count/shards cases, the first ones one more.
        math(EXPR first "(${shard} - 1) * ${count} / ${shards}")
        math(EXPR last "${shard} * ${count} / ${shards} - 1")
        math(EXPR in_shard "${last} - ${first} + 1")
        set(filter "")
        foreach(index RANGE ${first} ${last})
          list(GET cases ${index} case)
          string(APPEND filter "${suite}.${case}:")
        endforeach()
      endif()
      set(command "")
      if(VANTIC_TEST_GUI)
        set(command "[==[${VANTIC_TEST_DISPLAY_WRAPPER}]==] ")
      endif()
      string(APPEND command "[==[${VANTIC_TEST_PROGRAM}]==] [==[--gtest_filter=${filter}]==]"
                            " [==[--gtest_output=xml:${VANTIC_TEST_REPORT_DIR}/${report}]==]")
      math(EXPR timeout "(60 + ${per_case} * ${in_shard}) * ${scale}")
      set(cost_property "")
      if(cost)
        math(EXPR cost_value "${per_case} * ${in_shard}")
        set(cost_property "COST ${cost_value}")
      endif()
      string(APPEND out "add_test([==[${test}]==] ${command})\n"
        "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${VANTIC_TEST_WORKDIR}]==]"
        " LABELS [==[${VANTIC_TEST_LABELS}]==] TIMEOUT ${timeout} ${resources} ${cost_property})\n")
    endforeach()
  endforeach()
  file(WRITE "${VANTIC_TEST_SUITES_FILE}" "${out}")
  file(GLOB old_stamps "${VANTIC_TEST_SUITES_FILE}.scale*")
  if(old_stamps)
    file(REMOVE ${old_stamps})
  endif()
  file(WRITE "${stamp}" "")
endif()

include("${VANTIC_TEST_SUITES_FILE}")

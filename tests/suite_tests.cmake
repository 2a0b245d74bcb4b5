# Registers the GoogleTest suites of one test program as CTest tests, when CTest starts (it is one
# of the directory's TEST_INCLUDE_FILES). Small suites share a process: neighbouring suites of the
# program's list are gathered into one CTest test ("<program>:A.*:B.*:C.*", run with that filter)
# until it holds GROUP_TESTS tests or GROUP_SUITES suites, so a large suite runs alone and a run
# of one-test suites starts the sanitized program once instead of once each (its start costs
# about a second, more than most tests). A suite matching PER_TEST_SUITES runs each of its tests
# in a process of its own. The list of tests is read from the program and kept beside it until the
# program changes.
#
# Set by the including file: TEST_EXECUTABLE, TEST_PROGRAM (the program's target name, the prefix
# of every test's name and its label), PER_TEST_SUITES (a regular expression of suite names),
# GROUP_TESTS, GROUP_SUITES, TEST_TIMEOUT, TEST_LIST_FILE, TEST_WORKING_DIRECTORY.

if(NOT EXISTS "${TEST_EXECUTABLE}")
  add_test("${TEST_PROGRAM}_NOT_BUILT" "${TEST_EXECUTABLE}")
  return()
endif()

if(NOT EXISTS "${TEST_LIST_FILE}" OR "${TEST_EXECUTABLE}" IS_NEWER_THAN "${TEST_LIST_FILE}")
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
    TIMEOUT 120)
  if(NOT result EQUAL 0)
    # A program that cannot list its tests fails as a test of its own, saying why when it runs.
    add_test("${TEST_PROGRAM}_LIST_FAILED" "${TEST_EXECUTABLE}" --gtest_list_tests)
    return()
  endif()
  file(WRITE "${TEST_LIST_FILE}" "${listing}")
else()
  file(READ "${TEST_LIST_FILE}" listing)
endif()

# The listing: a suite's line ends with "." (a comment may follow), its tests are indented by two.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suites)
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^  +(.+)$")
    set(test "${CMAKE_MATCH_1}")
    if(suite STREQUAL "" OR test MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    if(suite MATCHES "${PER_TEST_SUITES}")
      set(name "${TEST_PROGRAM}:${suite}.${test}")
      add_test("${name}" "${TEST_EXECUTABLE}" "--gtest_filter=${suite}.${test}")
      set_tests_properties("${name}" PROPERTIES LABELS "${TEST_PROGRAM}" TIMEOUT "${TEST_TIMEOUT}"
        WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}")
    else()
      # Counted under the program's name: every program's file runs in one scope, and a suite
      # name another program also has must not be taken as already listed.
      if(NOT DEFINED "count_${TEST_PROGRAM}_${suite}")
        set("count_${TEST_PROGRAM}_${suite}" 0)
        list(APPEND suites "${suite}")
      endif()
      math(EXPR "count_${TEST_PROGRAM}_${suite}" "${count_${TEST_PROGRAM}_${suite}} + 1")
    endif()
  elseif(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()

function(nelvox_add_suite_group filter)
  set(name "${TEST_PROGRAM}:${filter}")
  add_test("${name}" "${TEST_EXECUTABLE}" "--gtest_filter=${filter}")
  set_tests_properties("${name}" PROPERTIES LABELS "${TEST_PROGRAM}" TIMEOUT "${TEST_TIMEOUT}"
    WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}")
endfunction()

set(filter "")
set(group_tests 0)
set(group_suites 0)
foreach(suite IN LISTS suites)
  if(filter STREQUAL "")
    set(filter "${suite}.*")
  else()
    string(APPEND filter ":${suite}.*")
  endif()
  math(EXPR group_tests "${group_tests} + ${count_${TEST_PROGRAM}_${suite}}")
  math(EXPR group_suites "${group_suites} + 1")
  if(group_tests GREATER_EQUAL GROUP_TESTS OR group_suites GREATER_EQUAL GROUP_SUITES)
    nelvox_add_suite_group("${filter}")
    set(filter "")
    set(group_tests 0)
    set(group_suites 0)
  endif()
endforeach()
if(NOT filter STREQUAL "")
  nelvox_add_suite_group("${filter}")
endif()

# Writes one CTest entry per test suite (large suites split into parts) for a GoogleTest binary.
# Starting the binary once per case costs more than most cases run; one start per group keeps
# the suite quick while CTest still names the failing group and its output names the case.
#   cmake -D TEST_EXE=... -D OUT=... -D PER_GROUP=N -D TIMEOUT=S [-D SUITES=...] -P gtest_groups.cmake
# SUITES names suites that need other than the defaults, as "suite:cases:cost:processors"
# separated by commas: cases per group (1: each case its own entry, named after it), the
# seconds a group takes (CTest starts costly ones first) and the processors it keeps busy
# (its servers count), so that a full machine is not oversubscribed. Empty fields keep the
# defaults.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${TEST_EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXE} --gtest_list_tests failed (${status}): ${errors}")
endif()

# Protect list separators before splitting the listing into lines.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Running main")
    continue()
  endif()
  # Parameterised entries carry a trailing "  # GetParam() = ..." comment.
  string(REGEX REPLACE "  #.*$" "" line "${line}")
  if(line MATCHES "^  ([^ ]+)$")
    list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  endif()
endforeach()

string(REPLACE "," ";" special "${SUITES}")
foreach(entry IN LISTS special)
  string(REPLACE ":" ";" fields "${entry}")
  list(LENGTH fields n)
  if(NOT n EQUAL 4)
    message(FATAL_ERROR "SUITES entry \"${entry}\" is not suite:cases:cost:processors")
  endif()
  list(GET fields 0 name)
  if(NOT name IN_LIST suites)
    message(FATAL_ERROR "SUITES names ${name}, which ${TEST_EXE} does not list")
  endif()
  list(GET fields 1 "group_${name}")
  list(GET fields 2 "cost_${name}")
  list(GET fields 3 "procs_${name}")
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  list(LENGTH "cases_${suite}" count)
  set(per ${PER_GROUP})
  if(NOT "${group_${suite}}" STREQUAL "")
    set(per "${group_${suite}}")
  endif()
  set(props "TIMEOUT ${TIMEOUT}")
  if(NOT "${cost_${suite}}" STREQUAL "")
    string(APPEND props " COST ${cost_${suite}}")
  endif()
  if(NOT "${procs_${suite}}" STREQUAL "")
    string(APPEND props " PROCESSORS ${procs_${suite}}")
  endif()
  math(EXPR parts "(${count} + ${per} - 1) / ${per}")
  set(index 0)
  set(part 1)
  set(filter "")
  foreach(case IN LISTS "cases_${suite}")
    if(filter STREQUAL "")
      set(filter "${suite}.${case}")
    else()
      string(APPEND filter ":${suite}.${case}")
    endif()
    math(EXPR index "${index} + 1")
    math(EXPR rest "${index} % ${per}")
    if(rest EQUAL 0 OR index EQUAL count)
      set(name "${suite}")
      if(per EQUAL 1 AND parts GREATER 1)
        set(name "${filter}")
      elseif(parts GREATER 1)
        set(name "${suite}#${part}")
      endif()
      # Each case of a group runs even after one fails; only failures are printed.
      string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXE}]==] [==[--gtest_filter=${filter}]==] --gtest_brief=1)\n"
                           "set_tests_properties([==[${name}]==] PROPERTIES ${props})\n")
      math(EXPR part "${part} + 1")
      set(filter "")
    endif()
  endforeach()
endforeach()
file(WRITE "${OUT}" "${script}")

# Writes one CTest entry per test suite (large suites split into parts) for a GoogleTest binary.
# Starting the binary once per case costs more than most cases run; one start per group keeps
# the suite quick while CTest still names the failing group and its output names the case.
#   cmake -D TEST_EXE=... -D OUT=... -D PER_GROUP=N -D TIMEOUT=S -P gtest_groups.cmake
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

set(script "")
foreach(suite IN LISTS suites)
  list(LENGTH "cases_${suite}" count)
  math(EXPR parts "(${count} + ${PER_GROUP} - 1) / ${PER_GROUP}")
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
    math(EXPR rest "${index} % ${PER_GROUP}")
    if(rest EQUAL 0 OR index EQUAL count)
      set(name "${suite}")
      if(parts GREATER 1)
        set(name "${suite}#${part}")
      endif()
      # Each case of a group runs even after one fails; only failures are printed.
      string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXE}]==] [==[--gtest_filter=${filter}]==] --gtest_brief=1)\n"
                           "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT})\n")
      math(EXPR part "${part} + 1")
      set(filter "")
    endif()
  endforeach()
endforeach()
file(WRITE "${OUT}" "${script}")

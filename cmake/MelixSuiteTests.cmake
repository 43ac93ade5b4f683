# Run after a GoogleTest program is built (cmake -P): lists the program's tests
# and writes a CTest file with one test per test suite. Each suite runs as one
# process (--gtest_filter with the suite's test names), so a program of a
# thousand tests starts its Qt application and sanitizer runtimes a few dozen
# times instead of a thousand.
#
# CONFIG names a file (written by tests/CMakeLists.txt) that sets:
#   EXECUTABLE         the test program
#   WORKING_DIRECTORY  where the tests run
#   CTEST_FILE         the file to write
#   LIST_FILTER        the --gtest_filter used when listing (may be empty)
#   PREFIX             prepended to each suite's test name
#   ENVIRONMENT        NAME=VALUE entries for the tests (list)
#   PROPERTIES         further test properties (name value ...)
#   OWN_CONFIG         TRUE: each suite gets a settings folder of its own below
#   CONFIG_ROOT        that folder's parent
#   DISCOVERY_TIMEOUT  seconds the listing may take
cmake_minimum_required(VERSION 3.16)
include(${CONFIG})

# The listing runs the program once: offscreen, with settings kept out of the
# developer's own folder.
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{XDG_CONFIG_HOME} "${CONFIG_ROOT}/listing")
file(MAKE_DIRECTORY "${CONFIG_ROOT}/listing")

set(arguments --gtest_list_tests)
if(LIST_FILTER)
  list(APPEND arguments "--gtest_filter=${LIST_FILTER}")
endif()
execute_process(
  COMMAND "${EXECUTABLE}" ${arguments}
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${output}\n${errors}")
endif()

# "Suite." lines, each followed by "  Test" lines; either may end in a comment
# ("  # GetParam() = ..."). Disabled tests are not run by a plain filter.
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      set(suite "")
    endif()
  elseif(suite AND line MATCHES "^  ([^ #]+)( +#.*)?$")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      if(NOT DEFINED tests_${key})
        list(APPEND suites "${suite}")
        set(tests_${key} "")
      endif()
      list(APPEND tests_${key} "${suite}.${test}")
    endif()
  endif()
endforeach()

# Quotes a value for the CTest file.
function(melix_quote out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "$" "\\$" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

set(content "# Written by cmake/MelixSuiteTests.cmake from ${EXECUTABLE}\n")
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" key)
  list(LENGTH tests_${key} count)
  string(REPLACE ";" ":" filter "${tests_${key}}")
  set(name "${PREFIX}${suite}")
  melix_quote(qname "${name}")
  melix_quote(qexe "${EXECUTABLE}")
  melix_quote(qfilter "--gtest_filter=${filter}")
  string(APPEND content "add_test(${qname} ${qexe} ${qfilter})\n")

  set(environment ${ENVIRONMENT})
  if(OWN_CONFIG)
    # Emptied each time CTest reads this file: every run starts without
    # settings; the test programs give each test a folder below it.
    string(MD5 folder "${name}")
    set(config "${CONFIG_ROOT}/${folder}")
    melix_quote(qconfig "${config}")
    string(APPEND content "file(REMOVE_RECURSE ${qconfig})\nfile(MAKE_DIRECTORY ${qconfig})\n")
    list(APPEND environment "XDG_CONFIG_HOME=${config}")
  endif()

  # A whole suite may run for a while under the sanitizers on a loaded machine.
  math(EXPR timeout "120 + 60 * ${count}")
  if(timeout LESS 300)
    set(timeout 300)
  endif()
  melix_quote(qdir "${WORKING_DIRECTORY}")
  set(quoted " WORKING_DIRECTORY ${qdir} TIMEOUT ${timeout} LABELS gtest")
  if(environment)
    # One quoted argument holding the whole list: CTest splits it.
    string(JOIN ";" joined ${environment})
    melix_quote(qenv "${joined}")
    string(APPEND quoted " ENVIRONMENT ${qenv}")
  endif()
  foreach(value IN LISTS PROPERTIES)
    melix_quote(q "${value}")
    string(APPEND quoted " ${q}")
  endforeach()
  string(APPEND content "set_tests_properties(${qname} PROPERTIES${quoted})\n")
endforeach()
if(NOT suites)
  melix_quote(qname "${PREFIX}NO_TESTS_FOUND")
  string(APPEND content "add_test(${qname} ${qname})\n")
endif()

file(WRITE "${CTEST_FILE}.new" "${content}")
file(RENAME "${CTEST_FILE}.new" "${CTEST_FILE}")

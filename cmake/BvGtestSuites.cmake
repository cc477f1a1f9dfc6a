# Run by CTest before the tests (like gtest_discover_tests in its PRE_TEST mode): lists the tests
# of one executable and writes one CTest test per GoogleTest suite, which runs exactly the tests
# of that suite that the filter selects, in one process. The unit and widget tests take a few
# milliseconds each while starting a test process (loading Qt, the media libraries and their
# dependencies) costs 40-120 ms of CPU: one process per suite instead of one per test saves CI
# about 90 CPU-seconds. Simulator and process tests keep a process each (bv_add_gtest).
#
#   bv_write_suite_tests(EXE <path> OUT <file> KIND <label> FILTER <gtest filter or "">
#                        TIMEOUT <s> WORKDIR <dir>)

function(bv_write_suite_tests)
  cmake_parse_arguments(A "" "EXE;OUT;KIND;FILTER;TIMEOUT;WORKDIR" "" ${ARGN})
  set(args --gtest_list_tests)
  if(A_FILTER)
    list(APPEND args "--gtest_filter=${A_FILTER}")
  endif()
  execute_process(COMMAND "${A_EXE}" ${args}
    WORKING_DIRECTORY "${A_WORKDIR}"
    TIMEOUT 60
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${A_EXE} failed (${rc}): ${err}")
  endif()

  # The listing: "Suite." lines, each followed by "  Test" lines; parameterized names carry a
  # "# GetParam() = ..." comment, typed suites a "# TypeParam = ..." one.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" name)
    if(name STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^[^ ]")
      string(REGEX REPLACE "\\.$" "" suite "${name}")
      if(NOT suite MATCHES "^DISABLED_")
        list(APPEND suites "${suite}")
        set(tests_${suite} "")
      endif()
    elseif(NOT suite STREQUAL "" AND NOT suite MATCHES "^DISABLED_" AND NOT name MATCHES "^DISABLED_")
      list(APPEND tests_${suite} "${suite}.${name}")
    endif()
  endforeach()

  set(out "")
  foreach(suite IN LISTS suites)
    if(NOT tests_${suite})
      continue()
    endif()
    list(JOIN tests_${suite} ":" selected)
    string(APPEND out
      "add_test([==[${suite}.*]==] [==[${A_EXE}]==] [==[--gtest_filter=${selected}]==])\n"
      "set_tests_properties([==[${suite}.*]==] PROPERTIES WORKING_DIRECTORY [==[${A_WORKDIR}]==] "
      "ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${A_TIMEOUT} LABELS ${A_KIND})\n")
  endforeach()
  file(WRITE "${A_OUT}" "${out}")
endfunction()

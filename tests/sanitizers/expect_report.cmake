# Runs a sanitizer canary and passes only when the sanitizer reported it, run with the project's
# own options: the variable OPTIONS_VARIABLE must name SUPPRESSIONS, the canary must end with
# the options' exit code and its standard error must match REPORT.
# cmake -DPROGRAM=... -DKIND=race|leak -DOPTIONS_VARIABLE=TSAN_OPTIONS -DSUPPRESSIONS=...
#       -DREPORT=<regex> -P expect_report.cmake
set(options "$ENV{${OPTIONS_VARIABLE}}")
string(FIND "${options}" "suppressions=${SUPPRESSIONS}" named)
if(named EQUAL -1)
  message(FATAL_ERROR "${OPTIONS_VARIABLE} does not name ${SUPPRESSIONS} (\"${options}\"); "
                      "run the sanitizer suite through its CMake test preset")
endif()
if(NOT "$ENV{ASAN_OPTIONS}:${options}" MATCHES "exitcode=([0-9]+)")
  message(FATAL_ERROR "no exitcode in the sanitizer options")
endif()
set(expected_code "${CMAKE_MATCH_1}")
execute_process(COMMAND "${PROGRAM}" "${KIND}" RESULT_VARIABLE code
                OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
if(NOT code STREQUAL expected_code)
  message(FATAL_ERROR "the canary ended with ${code}, not the sanitizer's ${expected_code}:\n${errors}")
endif()
if(NOT errors MATCHES "${REPORT}")
  message(FATAL_ERROR "the sanitizer's report does not match \"${REPORT}\":\n${errors}")
endif()
message(STATUS "reported as expected:\n${errors}")

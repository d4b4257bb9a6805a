# Configures the source tree without tests (BUILD_TESTING=OFF) and as if Google Benchmark were not
# installed, checks that one status line says the benchmarks are skipped, and builds the game
# alone. Run with cmake -DSOURCE=... -DBINARY=... -DGENERATOR=... -DCOMPILER=... -DBUILD_TYPE=...
# -P minimal_build.cmake; BINARY is emptied first and removed at the end.
file(REMOVE_RECURSE ${BINARY})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
          -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUILD_TESTING=OFF
          -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the configure failed:\n${output}${errors}")
endif()
string(REGEX MATCHALL "-- [^\n]*[Bb]enchmark[^\n]*" said "${output}")
if(NOT said STREQUAL "-- Benchmarks skipped: Google Benchmark not found (Debian package libbenchmark-dev)")
  message(FATAL_ERROR "expected one line saying the benchmarks are skipped, got: ${said}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target ulvreth-2048
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${BINARY}/bin/ulvreth-2048)
  message(FATAL_ERROR "the game did not build:\n${output}${errors}")
endif()
file(REMOVE_RECURSE ${BINARY})
message(STATUS "configured without tests and Google Benchmark, and built the game")

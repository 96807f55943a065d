# The Windows test programs of the cross build, run under Wine from the native
# build's CTest (label win32). A program that has not been built is skipped.
set(ORBISIGHT_WIN32_BUILD_DIR ${CMAKE_SOURCE_DIR}/build/win32 CACHE PATH
  "Build tree of the cross build whose Windows test programs CTest runs")

add_test(NAME math_tests_win32
  COMMAND ${CMAKE_SOURCE_DIR}/tools/run-win32-tests.sh ${ORBISIGHT_WIN32_BUILD_DIR}/math_tests_win32.exe)
set_tests_properties(math_tests_win32 PROPERTIES LABELS win32 SKIP_RETURN_CODE 77 TIMEOUT 300)

add_test(NAME core_tests_win32
  COMMAND ${CMAKE_SOURCE_DIR}/tools/run-win32-tests.sh ${ORBISIGHT_WIN32_BUILD_DIR}/core_tests_win32.exe)
set_tests_properties(core_tests_win32 PROPERTIES LABELS win32 SKIP_RETURN_CODE 77 TIMEOUT 300)

# Checks on the built artefacts (the cross build must have run: `make package`).
add_test(NAME dll_shape COMMAND ${CMAKE_SOURCE_DIR}/tools/check-dll.sh ${CMAKE_SOURCE_DIR}/dist/Modules/Orbisight.dll)
set_tests_properties(dll_shape PROPERTIES LABELS package SKIP_RETURN_CODE 77)
add_test(NAME package_zip COMMAND ${CMAKE_SOURCE_DIR}/tools/check-package.sh ${CMAKE_SOURCE_DIR}/dist)
set_tests_properties(package_zip PROPERTIES LABELS package SKIP_RETURN_CODE 77)
# The setup program and its uninstaller, silent, under Wine (about a minute and a half: every Wine program's start and end).
add_test(NAME package_installer
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/package/installer_test.py ${CMAKE_SOURCE_DIR}/dist ${CMAKE_BINARY_DIR}/installer-test)
set_tests_properties(package_installer PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 400)

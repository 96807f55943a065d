# Checks on the built artefacts (the cross build must have run: `make package`).
add_test(NAME dll_shape COMMAND ${CMAKE_SOURCE_DIR}/tools/check-dll.sh ${CMAKE_SOURCE_DIR}/dist/Modules/Orbisight.dll)
set_tests_properties(dll_shape PROPERTIES LABELS package SKIP_RETURN_CODE 77)
add_test(NAME package_zip COMMAND ${CMAKE_SOURCE_DIR}/tools/check-package.sh ${CMAKE_SOURCE_DIR}/dist)
set_tests_properties(package_zip PROPERTIES LABELS package SKIP_RETURN_CODE 77)

# Checks on the built artefacts (the cross build must have run: `make package`).
add_test(NAME dll_shape COMMAND ${CMAKE_SOURCE_DIR}/tools/check-dll.sh ${CMAKE_SOURCE_DIR}/dist/Modules/Orbisight.dll)
set_tests_properties(dll_shape PROPERTIES LABELS package SKIP_RETURN_CODE 77)

# The mathematics tests cross-built for Windows and run under Wine: they check
# the arithmetic of the core exactly as the DLL compiles it, against the same
# expectations as the native build. Included by cmake/win32.cmake.
set(ORBISIGHT_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH
  "GoogleTest sources, built here for MinGW (Debian package googletest)")

if(EXISTS ${ORBISIGHT_GTEST_SOURCE}/CMakeLists.txt)
  # The DLL's compiler uses MinGW's win32 thread model, whose library has no
  # std::mutex. GoogleTest's own locks use Windows' primitives; only its
  # Notification wants std::mutex, and tests/win32 supplies one through
  # GoogleTest's customisation header.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ORBISIGHT_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_include_directories(gtest BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/tests/win32)

  add_executable(math_tests_win32
    ${CMAKE_SOURCE_DIR}/tests/cameras/VectorMathTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/pilot/EyepointMathTest.cpp)
  target_link_libraries(math_tests_win32 PRIVATE orbicore gtest gtest_main ${STATIC_RUNTIME})
  target_compile_options(math_tests_win32 PRIVATE -Wall -Wextra)
else()
  message(STATUS "GoogleTest sources not found in ${ORBISIGHT_GTEST_SOURCE}: math_tests_win32 not built")
endif()

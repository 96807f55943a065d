# The mathematics and eyepoint tests cross-built for Windows and run under Wine: they check
# the arithmetic of the core exactly as the DLL compiles it, against the same
# expectations as the native build. Included by cmake/win32.cmake.
set(ORBISIGHT_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH
  "GoogleTest sources, built here for MinGW (Debian package googletest)")

if(EXISTS ${ORBISIGHT_GTEST_SOURCE}/CMakeLists.txt)
  # The DLL's compiler uses MinGW's win32 thread model, whose library has no
  # std::mutex. GoogleTest's own locks use Windows' primitives; only its
  # Notification wants std::mutex, and tests/gtest-mingw supplies one through
  # GoogleTest's customisation header.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ORBISIGHT_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_include_directories(gtest BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/tests/gtest-mingw)

  add_executable(math_tests_win32
    ${CMAKE_SOURCE_DIR}/tests/math/VectorMathTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/math/EyepointMathTest.cpp)
  target_link_libraries(math_tests_win32 PRIVATE orbicore gtest gtest_main ${STATIC_RUNTIME})
  target_compile_options(math_tests_win32 PRIVATE -Wall -Wextra)

  # The cockpit eyepoint with its presets and mouse, the frame tick, the cameras,
  # the camera location and the sound slots over the simulated host, and the
  # settings' and view files' number texts: the numbers the module
  # writes into the host and the registry, as the DLL's compiler and C runtime
  # compute and format them; the tick's heap use with the DLL's runtime; and
  # the host memory adapter against real page protections; the Winsock
  # adapter's receiving thread on a real socket.
  add_executable(core_tests_win32
    ${CMAKE_SOURCE_DIR}/tests/pilot/EyepointTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/pilot/EffectsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/pilot/ViewPresetsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/pilot/MouseControlTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/pilot/CockpitReachTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/pilot/ViewFileTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/module/FrameTickTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/ElapsedTimeTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/module/ViewOutputTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/cameras/FlyByTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/cameras/ApproachViewTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/cameras/TrafficTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/cameras/PadlockTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/settings/SettingsStoreTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/sound/WaveFileTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/sound/SoundEffectsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/module/TickAllocationTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/AllocationCounterWin32.cpp
    ${CMAKE_SOURCE_DIR}/tests/ports/HostMemoryTestWin32.cpp
    ${CMAKE_SOURCE_DIR}/src/ports/win32/HostMemoryWin32.cpp
    ${CMAKE_SOURCE_DIR}/tests/ports/DatagramsTestWin32.cpp
    ${CMAKE_SOURCE_DIR}/src/ports/win32/WinsockDatagramsWin32.cpp
    ${CMAKE_SOURCE_DIR}/src/ports/win32/ThreadsWin32.cpp)
  target_include_directories(core_tests_win32 PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(core_tests_win32 PRIVATE simhost_win32 orbicore gtest gtest_main ${STATIC_RUNTIME} ws2_32)
  target_compile_options(core_tests_win32 PRIVATE -Wall -Wextra)
else()
  message(STATUS "GoogleTest sources not found in ${ORBISIGHT_GTEST_SOURCE}: Windows tests not built")
endif()

# The shipped DLL and the Windows-side programs (test host, tests run under Wine).
enable_language(RC)
add_compile_definitions(_WIN32_WINNT=0x0501 WINVER=0x0501 WIN32_LEAN_AND_MEAN)
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

file(GLOB RC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/*.rc)
add_library(Orbisight SHARED ${WIN32_SOURCES} ${RC_SOURCES} ${CMAKE_SOURCE_DIR}/src/module/Orbisight.def)
set_target_properties(Orbisight PROPERTIES PREFIX "" OUTPUT_NAME Orbisight)
target_link_libraries(Orbisight PRIVATE orbicore
  ${STATIC_RUNTIME} -Wl,--kill-at
  user32 gdi32 advapi32 comdlg32 comctl32 winmm dxguid dinput8 ole32 uuid)
target_compile_options(Orbisight PRIVATE -Wall -Wextra)

# The simulated host, for the Windows-side programs that drive the core directly.
file(GLOB SIMHOST_WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/simhost/*.cpp)
add_library(simhost_win32 STATIC ${SIMHOST_WIN32_SOURCES})
target_include_directories(simhost_win32 PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(simhost_win32 PUBLIC orbicore)

# The head-feel frames of the native benchmark as the DLL's compiler builds
# them; `make bench` times them under Wine.
add_executable(tick_times_win32 ${CMAKE_SOURCE_DIR}/bench/win32/TickTimes.cpp ${CMAKE_SOURCE_DIR}/bench/HeadFeelFlight.cpp)
target_link_libraries(tick_times_win32 PRIVATE simhost_win32 ${STATIC_RUNTIME})
target_compile_options(tick_times_win32 PRIVATE -Wall -Wextra)

if(EXISTS ${CMAKE_SOURCE_DIR}/testhost/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/testhost ${CMAKE_BINARY_DIR}/testhost)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/win32-test-programs.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/win32-test-programs.cmake)
endif()

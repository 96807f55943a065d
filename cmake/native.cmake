# Native build: the core's unit tests and the benchmarks.
enable_testing()
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

file(GLOB SIMHOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/simhost/*.cpp)
add_library(simhost STATIC ${SIMHOST_SOURCES})
target_include_directories(simhost PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(simhost PUBLIC orbicore)

# The C allocator replaced by one that counts every call: linked into every
# native program that checks the frame's heap use (unit tests, soak, benchmarks).
add_library(allocation_counter OBJECT ${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.cpp)
target_include_directories(allocation_counter PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*/*Test.cpp)
add_executable(unit_tests ${UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE allocation_counter simhost GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
target_compile_options(unit_tests PRIVATE -Wall -Wextra)
# Tests that check shipped files (the sample bindings) find them here.
target_compile_definitions(unit_tests PRIVATE ORBISIGHT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
include(GoogleTest)
gtest_discover_tests(unit_tests PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)

if(EXISTS ${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/bench ${CMAKE_BINARY_DIR}/bench)
endif()
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/soak ${CMAKE_BINARY_DIR}/soak)
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/e2e ${CMAKE_BINARY_DIR}/e2e)
endif()
include(${CMAKE_SOURCE_DIR}/tests/package.cmake)
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/win32-test-runs.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/win32-test-runs.cmake)
endif()

# The folders are layers: an include that points up fails the build's tests.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME layers COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check-layers.py ${CMAKE_SOURCE_DIR})
set_tests_properties(layers PROPERTIES LABELS unit)
# The check itself, over small trees with a bad include in each kind of file.
add_test(NAME layers-check-itself COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/check_layers_test.py)
set_tests_properties(layers-check-itself PROPERTIES LABELS unit)
# The guide's road of one frame names functions with their files: each must be there.
add_test(NAME architecture-guide COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/architecture_guide_test.py)
set_tests_properties(architecture-guide PROPERTIES LABELS unit)
# Two runs of a scenario compared: the run's own port left out, and only that.
add_test(NAME same-trace-compare COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/same_trace_test.py)
set_tests_properties(same-trace-compare PROPERTIES LABELS unit)
# A silent band's limit over recordings with dropouts of the output in them, and
# the clicks check beside the recording's own glitches and with fades left out.
add_test(NAME sound-dropouts COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/sound_dropouts_test.py)
set_tests_properties(sound-dropouts PROPERTIES LABELS unit)

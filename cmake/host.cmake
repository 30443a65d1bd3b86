# Host build (Linux): the portable code over the simulated Windows machine,
# with the unit tests.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

if(ZV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

file(GLOB ZV_SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/os/sim/*.cpp)

add_library(zv_core STATIC ${ZV_PORTABLE_SOURCES} ${ZV_SIM_SOURCES})
target_include_directories(zv_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(zv_core PRIVATE ${ZV_WARNINGS})
target_link_libraries(zv_core PUBLIC Threads::Threads)

# Scenario machines and other helpers shared by the tests and benchmarks.
file(GLOB ZV_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(zv_test_support STATIC ${ZV_TEST_SUPPORT})
target_include_directories(zv_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_options(zv_test_support PRIVATE ${ZV_WARNINGS})
target_compile_definitions(zv_test_support PRIVATE ZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(zv_test_support PUBLIC zv_core)

file(GLOB ZV_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(unit_tests ${ZV_UNIT_TESTS})
target_compile_options(unit_tests PRIVATE ${ZV_WARNINGS})
target_compile_definitions(unit_tests PRIVATE ZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(unit_tests PRIVATE zv_test_support GTest::gtest GTest::gtest_main)

include(GoogleTest)
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST)

# Benchmarks: built with the host build, run by hand; they print their figures.
add_executable(survey_bench ${CMAKE_SOURCE_DIR}/tests/bench/survey_bench.cpp)
target_compile_options(survey_bench PRIVATE ${ZV_WARNINGS})
target_link_libraries(survey_bench PRIVATE zv_test_support)
add_executable(associations_bench ${CMAKE_SOURCE_DIR}/tests/bench/associations_bench.cpp)
target_compile_options(associations_bench PRIVATE ${ZV_WARNINGS})
target_link_libraries(associations_bench PRIVATE zv_test_support)

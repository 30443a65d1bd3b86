# Host build (Linux): the portable code over the simulated Windows machine,
# with the unit tests.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# The simulated machine behind the seam, linked in by every test program.
zv_layer(zv_os_sim OBJECT FOLDERS os/sim DEPS zv_os)
target_link_libraries(zv_os_sim PUBLIC Threads::Threads)

# The window's headless twin, linked in by the tests of the window. It draws
# with Dear ImGui's OpenGL 3 back end on Mesa through EGL's surfaceless
# platform (GLVND's libOpenGL and libEGL), and writes PNG files with
# stb_image_write (Debian's libstb).
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_library(ZV_STB_LIBRARY stb REQUIRED)
add_library(imgui_opengl3 STATIC ${ZV_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
# The back end's GL functions come straight from libOpenGL's prototypes
# rather than from its own loader, which would open the GLX library.
target_compile_definitions(imgui_opengl3 PRIVATE IMGUI_IMPL_OPENGL_LOADER_CUSTOM GL_GLEXT_PROTOTYPES)
target_compile_options(imgui_opengl3 PRIVATE -w -include GL/glcorearb.h)
target_link_libraries(imgui_opengl3 PUBLIC imgui OpenGL::OpenGL)
zv_layer(zv_gui_headless OBJECT FOLDERS gui/headless DEPS zv_gui imgui_opengl3 OpenGL::EGL ${ZV_STB_LIBRARY})

# Scenario machines and other helpers shared by the tests and benchmarks.
file(GLOB ZV_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(zv_test_support STATIC ${ZV_TEST_SUPPORT})
# Tests look at every floor, so they see all of src/.
target_include_directories(zv_test_support PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_options(zv_test_support PRIVATE ${ZV_WARNINGS})
target_compile_definitions(zv_test_support PRIVATE ZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZV_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(zv_test_support PUBLIC zv_app)

file(GLOB ZV_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(unit_tests ${ZV_UNIT_TESTS})
target_compile_options(unit_tests PRIVATE ${ZV_WARNINGS})
target_compile_definitions(unit_tests PRIVATE ZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(unit_tests PRIVATE zv_test_support zv_os_sim zv_gui_headless GTest::gtest GTest::gtest_main)

# The screenshot program: PNG pictures of the window's scenes, written by
# scripts/screenshots.sh into build/screenshots.
file(GLOB ZV_SCREENSHOT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/screenshots/*.cpp)
add_executable(screenshots ${ZV_SCREENSHOT_SOURCES})
target_compile_options(screenshots PRIVATE ${ZV_WARNINGS})
target_link_libraries(screenshots PRIVATE zv_test_support zv_os_sim zv_gui_headless)

include(GoogleTest)
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST)

# Benchmarks: built with the host build, run by hand; they print their figures.
add_executable(survey_bench ${CMAKE_SOURCE_DIR}/tests/bench/survey_bench.cpp)
target_compile_options(survey_bench PRIVATE ${ZV_WARNINGS})
target_link_libraries(survey_bench PRIVATE zv_test_support zv_os_sim)
add_executable(window_bench ${CMAKE_SOURCE_DIR}/tests/bench/window_bench.cpp)
target_compile_options(window_bench PRIVATE ${ZV_WARNINGS})
target_link_libraries(window_bench PRIVATE zv_test_support zv_os_sim zv_gui_headless)
add_executable(associations_bench ${CMAKE_SOURCE_DIR}/tests/bench/associations_bench.cpp)
target_compile_options(associations_bench PRIVATE ${ZV_WARNINGS})
target_link_libraries(associations_bench PRIVATE zv_test_support zv_os_sim)
add_executable(render_bench ${CMAKE_SOURCE_DIR}/tests/bench/render_bench.cpp)
target_compile_options(render_bench PRIVATE ${ZV_WARNINGS})
target_link_libraries(render_bench PRIVATE zv_test_support zv_os_sim zv_gui_headless)
add_executable(step_list_bench ${CMAKE_SOURCE_DIR}/tests/bench/step_list_bench.cpp)
target_compile_options(step_list_bench PRIVATE ${ZV_WARNINGS})
target_link_libraries(step_list_bench PRIVATE zv_test_support zv_os_sim zv_gui_headless)
add_executable(about_bench ${CMAKE_SOURCE_DIR}/tests/bench/about_bench.cpp)
target_compile_options(about_bench PRIVATE ${ZV_WARNINGS})
target_link_libraries(about_bench PRIVATE zv_test_support zv_os_sim zv_gui_headless)

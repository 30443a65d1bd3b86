# Windows build (MinGW-w64, static): the portable code over the real Win32
# implementation of the seam, and the Wine tests.

# ---- Core library -----------------------------------------------------------

# The real seam: Win32 calls.
set(ZV_WINDOWS_WARNINGS ${ZV_WARNINGS})
zv_layer(zv_os_win32 OBJECT FOLDERS os/win32 DEPS zv_os)
target_compile_definitions(zv_os_win32 PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
# Registry, security and process calls (advapi32), COM and WMI (ole32,
# oleaut32, wbemuuid), property variants (propsys).
target_link_libraries(zv_os_win32 PUBLIC advapi32 ole32 oleaut32 wbemuuid propsys uuid shell32 user32)

# The real window: the Win32 shell and the Direct3D 12 renderer, with Dear
# ImGui's DX12 backend (patched, see cmake/imgui-patches/). MinGW's d3d12.h
# lacks a type the backend uses: our compatibility header is put in front.
zv_layer(zv_gui_win32 OBJECT FOLDERS gui/win32 DEPS zv_gui)
target_compile_definitions(zv_gui_win32 PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_sources(zv_gui_win32 PRIVATE ${ZV_IMGUI_DIR}/backends/imgui_impl_dx12.cpp)
set_source_files_properties(${ZV_IMGUI_DIR}/backends/imgui_impl_dx12.cpp PROPERTIES
  COMPILE_OPTIONS "-w;-include;${CMAKE_SOURCE_DIR}/src/gui/win32/d3d12_compat.h")
target_include_directories(zv_gui_win32 SYSTEM PRIVATE ${ZV_IMGUI_DIR}/backends)
# UI Automation's core is loaded by name (no import library); its provider
# objects need COM's variants and safe arrays (oleaut32) and IUnknown's id.
target_link_libraries(zv_gui_win32 PUBLIC d3d12 dxgi d3dcompiler dwmapi user32 gdi32 shell32 ole32 oleaut32 uuid)

# ---- The program ------------------------------------------------------------

# A window program (no console), statically linked, with its manifest, icon
# and version resources.
enable_language(RC)
add_executable(zarvelin WIN32 ${CMAKE_SOURCE_DIR}/src/app/win32/main.cpp ${CMAKE_SOURCE_DIR}/assets/zarvelin.rc)
target_compile_options(zarvelin PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ZV_WINDOWS_WARNINGS}>)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/assets/zarvelin.rc APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/zarvelin.manifest ${CMAKE_SOURCE_DIR}/assets/zarvelin.ico)
target_include_directories(zarvelin PRIVATE ${CMAKE_SOURCE_DIR}/assets)
target_link_libraries(zarvelin PRIVATE zv_app zv_os_win32 zv_gui_win32)
set_target_properties(zarvelin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The linker's map tells which libraries went into the program: the notices
# test checks that each has its notice.
target_link_options(zarvelin PRIVATE -Wl,-Map=${CMAKE_BINARY_DIR}/zarvelin.map)

# ---- End-to-end tools --------------------------------------------------------

# Fills a Wine prefix with a scenario's files, and drives the engine live.
add_executable(zvscenario ${CMAKE_SOURCE_DIR}/tests/e2e/tools/zvscenario.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/file_list.cpp)
target_include_directories(zvscenario PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_options(zvscenario PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_libraries(zvscenario PRIVATE zv_app zv_os_win32)
add_executable(zvlive ${CMAKE_SOURCE_DIR}/tests/e2e/tools/zvlive.cpp)
target_compile_options(zvlive PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_libraries(zvlive PRIVATE zv_app zv_os_win32)
# The real window's tests: a test window of the shell, and a looker at the
# prefix's windows (close, restore, state, a message box's text).
add_executable(zvwindow WIN32 ${CMAKE_SOURCE_DIR}/tests/e2e/tools/zvwindow.cpp)
target_compile_options(zvwindow PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_options(zvwindow PRIVATE -municode)
target_link_libraries(zvwindow PRIVATE zv_app zv_gui_win32 zv_os_win32)
add_executable(zvrenderer WIN32 ${CMAKE_SOURCE_DIR}/tests/e2e/tools/zvrenderer.cpp)
target_include_directories(zvrenderer PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(zvrenderer PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_options(zvrenderer PRIVATE -municode)
target_link_libraries(zvrenderer PRIVATE zv_app zv_gui_win32 zv_os_win32)
add_executable(zvwin ${CMAKE_SOURCE_DIR}/tests/e2e/tools/zvwin.cpp)
target_compile_options(zvwin PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_options(zvwin PRIVATE -municode)
# An open Office program, for the window's road under Wine.
add_executable(zvidle WIN32 ${CMAKE_SOURCE_DIR}/tests/e2e/tools/zvidle.cpp)
target_compile_options(zvidle PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_options(zvidle PRIVATE -municode -s)

# A screen reader's look at a window of another process, through UI
# Automation's flat client functions (loaded by name, as the provider's are).
add_executable(zvuia ${CMAKE_SOURCE_DIR}/tests/e2e/tools/zvuia.cpp ${CMAKE_SOURCE_DIR}/src/gui/win32/uia_api.cpp)
target_include_directories(zvuia PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(zvuia PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_options(zvuia PRIVATE -municode)
target_link_libraries(zvuia PRIVATE ole32 oleaut32)
set_target_properties(zvuia PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e-tools)
# Stand-ins for System32 tools that Wine has only as stubs.
foreach(tool zvsc zvschtasks)
  add_executable(${tool} ${CMAKE_SOURCE_DIR}/tests/e2e/tools/${tool}.cpp)
  target_compile_options(${tool} PRIVATE ${ZV_WINDOWS_WARNINGS})
  target_link_options(${tool} PRIVATE -municode)
endforeach()
# The stand-in of a scenario's uninstall programs (tests/scenarios/*/uninstallers.txt),
# stripped so that it fits the sizes the scenarios list.
add_executable(zvuninstall ${CMAKE_SOURCE_DIR}/tests/e2e/tools/zvuninstall.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/uninstallers.cpp ${CMAKE_SOURCE_DIR}/tests/support/file_list.cpp)
target_include_directories(zvuninstall PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_options(zvuninstall PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_options(zvuninstall PRIVATE -municode -s)
# The window's whole check in one process, timed, and a bare enumeration of
# what it reads: the series test and the Wine timing (tests/e2e/check_bench.py).
add_executable(zvcheck ${CMAKE_SOURCE_DIR}/tests/e2e/tools/zvcheck.cpp)
target_compile_options(zvcheck PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_options(zvcheck PRIVATE -municode)
target_link_libraries(zvcheck PRIVATE zv_app zv_os_win32)
add_executable(zvenum ${CMAKE_SOURCE_DIR}/tests/e2e/tools/zvenum.cpp)
target_compile_options(zvenum PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_options(zvenum PRIVATE -municode)
target_link_libraries(zvenum PRIVATE advapi32)
# Everything the end-to-end tests and the demo put into a prefix.
add_custom_target(e2e_tools)
add_dependencies(e2e_tools zarvelin zvscenario zvlive zvsc zvschtasks zvuninstall zvwindow zvwin zvrenderer zvidle zvuia
  zvcheck zvenum)
set_target_properties(zvscenario zvlive zvsc zvschtasks zvuninstall zvwindow zvwin zvrenderer zvidle zvcheck zvenum PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e-tools)

# ---- Wine tests -------------------------------------------------------------

# GoogleTest cross-builds from Debian's sources into this build tree.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Every test run goes through this wrapper: it points Wine at the build's own
# prefix (unless WINEPREFIX is already set), keeps Wine quiet and headless,
# and makes sure a wineserver and the prefix's system processes are running
# before the test starts. Started by the test itself, those long-lived
# processes would inherit its output pipe, and ctest would wait for them.
set(ZV_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(ZV_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
file(WRITE ${ZV_WINE_RUN}
"#!/bin/sh
: \"\${WINEPREFIX:=${ZV_WINEPREFIX}}\"
: \"\${WINEDEBUG:=-all}\"
: \"\${WINEDLLOVERRIDES:=mscoree,mshtml=}\"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
unset DISPLAY WAYLAND_DISPLAY
# A no-op when a server already runs for the prefix (scripts/wine-tests.sh
# keeps one for the whole run); otherwise one that stays a minute.
wineserver -p60 </dev/null >/dev/null 2>&1 || true
${ZV_WINE} cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
exec ${ZV_WINE} \"$@\"
")
file(CHMOD ${ZV_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Small programs the tests start as System32 tools; they sit next to the test
# executable, which copies them into the prefix's System32.
file(GLOB ZV_TEST_TOOLS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/tools/*.cpp)
set(ZV_TEST_TOOL_TARGETS)
foreach(tool_source ${ZV_TEST_TOOLS})
  get_filename_component(tool ${tool_source} NAME_WE)
  add_executable(${tool} ${tool_source})
  target_compile_options(${tool} PRIVATE ${ZV_WINDOWS_WARNINGS})
  list(APPEND ZV_TEST_TOOL_TARGETS ${tool})
endforeach()

# The window start's tool relaunches itself the program's way.
target_include_directories(zvtool_relaunch PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(zvtool_relaunch PRIVATE -municode)
target_link_libraries(zvtool_relaunch PRIVATE zv_app zv_gui_win32 zv_os_win32)

file(GLOB ZV_WINE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*.cpp)
add_executable(wine_tests ${ZV_WINE_TESTS})
target_include_directories(wine_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(wine_tests PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_libraries(wine_tests PRIVATE zv_app zv_gui_win32 zv_os_win32 GTest::gmock GTest::gtest_main)
add_dependencies(wine_tests ${ZV_TEST_TOOL_TARGETS})
set_target_properties(wine_tests ${ZV_TEST_TOOL_TARGETS} PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
  CROSSCOMPILING_EMULATOR ${ZV_WINE_RUN})

# The window's provider in-process on a real window of the shell, whose
# renderer needs an X server and a Vulkan driver: run by the window tests
# (tests/e2e/window_e2e.py), not on their own.
file(GLOB ZV_WINE_WINDOW_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/window/*.cpp)
add_executable(window_tests ${ZV_WINE_WINDOW_TESTS})
target_include_directories(window_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/wine)
target_compile_options(window_tests PRIVATE ${ZV_WINDOWS_WARNINGS})
target_link_libraries(window_tests PRIVATE zv_app zv_gui_win32 zv_os_win32 GTest::gmock GTest::gtest_main)
set_target_properties(window_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# One ctest entry per test, listed by running the executable under Wine when
# ctest starts.
include(GoogleTest)
# They share the build's prefix (and the System32 tools they install into
# it), so they run one at a time; the end-to-end tests below, each in a prefix
# of its own, run beside them.
gtest_discover_tests(wine_tests
  DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 120
  PROPERTIES TIMEOUT 120 RESOURCE_LOCK wineprefix)

# zarvelin.exe itself under Wine: every scenario's check reports as the
# simulation's do and changes nothing; the command-line cases.
set(ZV_E2E ${CMAKE_SOURCE_DIR}/tests/e2e/wine_e2e.py)
# The base prefix that every end-to-end test copies is made once, first.
add_test(NAME e2e.base COMMAND ${Python3_EXECUTABLE} ${ZV_E2E} --build ${CMAKE_BINARY_DIR} base)
set_tests_properties(e2e.base PROPERTIES FIXTURES_SETUP e2e-base TIMEOUT 600)
set(ZV_E2E_TESTS)
foreach(scenario c2r365 msi2016 leftovers clean lookalikes associations crowded)
  add_test(NAME e2e.scenario.${scenario} COMMAND ${Python3_EXECUTABLE} ${ZV_E2E} --build ${CMAKE_BINARY_DIR} scenario ${scenario})
  list(APPEND ZV_E2E_TESTS e2e.scenario.${scenario})
endforeach()
# The window's whole check in one process (tests/e2e/tools/zvcheck.cpp)
# writes the command line's reports on every scenario machine.
file(GLOB ZV_SCENARIO_MACHINES RELATIVE ${CMAKE_SOURCE_DIR}/tests/scenarios CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/scenarios/*/machine.reg)
foreach(machine ${ZV_SCENARIO_MACHINES})
  get_filename_component(scenario ${machine} DIRECTORY)
  add_test(NAME e2e.series.${scenario} COMMAND ${Python3_EXECUTABLE} ${ZV_E2E} --build ${CMAKE_BINARY_DIR} series ${scenario})
  list(APPEND ZV_E2E_TESTS e2e.series.${scenario})
endforeach()
add_test(NAME e2e.options COMMAND ${Python3_EXECUTABLE} ${ZV_E2E} --build ${CMAKE_BINARY_DIR} options)
list(APPEND ZV_E2E_TESTS e2e.options)
# Live runs: what goes and what stays (tests/scenarios/<name>/live-<target>.txt),
# for a single product after its Microsoft uninstaller (our stand-in) has run.
file(GLOB ZV_LIVE_EXPECTATIONS RELATIVE ${CMAKE_SOURCE_DIR}/tests/scenarios CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/scenarios/*/live-*.txt)
foreach(expectation ${ZV_LIVE_EXPECTATIONS})
  string(REGEX MATCH "^([^/]+)/live-([a-z]+)\\.txt$" matched ${expectation})
  add_test(NAME e2e.live.${CMAKE_MATCH_1}.${CMAKE_MATCH_2}
    COMMAND ${Python3_EXECUTABLE} ${ZV_E2E} --build ${CMAKE_BINARY_DIR} live ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  list(APPEND ZV_E2E_TESTS e2e.live.${CMAKE_MATCH_1}.${CMAKE_MATCH_2})
endforeach()
set_tests_properties(${ZV_E2E_TESTS} PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED e2e-base)

# Every library linked into the program has its notice in the About view.
add_test(NAME notices.linked COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/notices.py check ${CMAKE_BINARY_DIR}/zarvelin.map)

# The real window under Wine, on an X server of the tests' own with lavapipe
# (tests/e2e/window_e2e.py): the shell's commands on a test window, the
# program's window, and the start-failure road without any Vulkan driver.
set(ZV_WINDOW_E2E)
foreach(what shell shell-2x program start-failure own-path device access-tree access-provider)
  add_test(NAME e2e.window.${what}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/window_e2e.py --build ${CMAKE_BINARY_DIR} ${what})
  list(APPEND ZV_WINDOW_E2E e2e.window.${what})
endforeach()
# Each has its prefix and X server; they draw on the CPU, so one at a time.
set_tests_properties(${ZV_WINDOW_E2E} PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED e2e-base RESOURCE_LOCK e2e-window)
# One removal through the real window, as a user makes it: a single product
# beside other vendors' lookalikes, and Everything.
foreach(road "crowded office" "c2r365 everything")
  separate_arguments(road_args UNIX_COMMAND "${road}")
  string(REPLACE " " "." road_name "${road}")
  add_test(NAME e2e.window.road.${road_name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/window_e2e.py --build ${CMAKE_BINARY_DIR} road ${road_args})
  set_tests_properties(e2e.window.road.${road_name} PROPERTIES TIMEOUT 1200 FIXTURES_REQUIRED e2e-base
    RESOURCE_LOCK e2e-window)
endforeach()

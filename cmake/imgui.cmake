# Dear ImGui's core, from the sources scripts/third-party.sh unpacks into
# third_party/imgui. The shells add the backends they use.
set(ZV_IMGUI_DIR ${CMAKE_SOURCE_DIR}/third_party/imgui)
if(NOT EXISTS ${ZV_IMGUI_DIR}/imgui.h)
  message(FATAL_ERROR "Dear ImGui's sources are missing: run scripts/setup.sh (it fetches them into third_party/).")
endif()

add_library(imgui STATIC
  ${ZV_IMGUI_DIR}/imgui.cpp
  ${ZV_IMGUI_DIR}/imgui_draw.cpp
  ${ZV_IMGUI_DIR}/imgui_tables.cpp
  ${ZV_IMGUI_DIR}/imgui_widgets.cpp)
# Third-party code: its headers are system headers for us, so our warnings
# stay on our code.
target_include_directories(imgui SYSTEM PUBLIC ${ZV_IMGUI_DIR})
target_compile_options(imgui PRIVATE -w)
# No demo, no obsolete names; the clipboard and the input method are the
# shells' own, so ImGui's default Win32 handlers are left out.
target_compile_definitions(imgui PUBLIC IMGUI_DISABLE_OBSOLETE_FUNCTIONS IMGUI_DISABLE_DEMO_WINDOWS
  IMGUI_DISABLE_WIN32_FUNCTIONS)

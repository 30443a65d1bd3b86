// The renderer's device made again, as after a lost device, under Wine: a
// plain window drawn by the shell's Direct3D 12 renderer with an orange
// background and a purple texture at (20, 20)-(120, 120). After three seconds
// the renderer lets go of its device and makes everything again; the frames
// after it must show the same picture, the texture under the identity it had.
//
//   zvrenderer.exe <log file>
//
// The log says "drawn" after the first frames, then "recreated <n>" (or
// "recreate failed"), then "drawn again"; it ends on WM_CLOSE.
#include <windows.h>

#include <imgui.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/window_start.h"
#include "gui/win32/renderer.h"

namespace {

constexpr int kWidth = 300, kHeight = 200;
bool g_closed = false;

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_CLOSE) {
    g_closed = true;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void draw(zv::gui::win32::Renderer& renderer, ImTextureID texture) {
  renderer.new_frame();
  ImGui::NewFrame();
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  list->AddRectFilled(ImVec2(0, 0), ImVec2(kWidth, kHeight), IM_COL32(0xE6, 0x7E, 0x22, 0xFF));
  list->AddImage(texture, ImVec2(20, 20), ImVec2(120, 120));
  ImGui::Render();
  renderer.render(ImGui::GetDrawData());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  FILE* log = _wfopen(argv[1], L"wb");
  if (!log) return 2;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &window_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ZvRenderer";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW, L"ZvRenderer", L"zvrenderer", WS_POPUP, 50, 50, kWidth, kHeight,
                              nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);

  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(kWidth, kHeight);
  io.DeltaTime = 0.1f;
  int code = 0;
  {
    zv::gui::win32::Renderer renderer(std::make_shared<zv::AdapterSelection>(false));
    if (auto error = renderer.create(hwnd, kWidth, kHeight)) {
      std::fprintf(log, "failed %s\n", error->c_str());
      code = 1;
    } else {
      std::vector<uint8_t> purple;
      for (int i = 0; i < 16; ++i) purple.insert(purple.end(), {0x8E, 0x44, 0xAD, 0xFF});
      const zv::gui::Texture texture = renderer.create_texture(4, 4, purple);
      const DWORD start = GetTickCount();
      bool recreated = false;
      int frames = 0;
      while (!g_closed) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        draw(renderer, texture.id);
        ++frames;
        if (frames == 5) std::fprintf(log, recreated ? "drawn again\n" : "drawn\n");
        if (!recreated && GetTickCount() - start > 3000) {
          recreated = true;
          frames = 0;
          if (renderer.recreate_device()) {
            std::fprintf(log, "recreated %d\n", renderer.recoveries());
          } else {
            std::fprintf(log, "recreate failed\n");
          }
        }
        std::fflush(log);
        Sleep(100);
      }
    }
  }
  ImGui::DestroyContext();
  DestroyWindow(hwnd);
  std::fprintf(log, "ended\n");
  std::fclose(log);
  return code;
}

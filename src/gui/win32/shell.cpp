// The real window: a borderless Win32 window in logical points under
// per-monitor DPI awareness (v2), its input turned into the core's events,
// the close request held for the frame to decide, the window commands
// applied after the frame through the system's own move and size loops, and
// frames only when something asks for one.
#include <windows.h>
#include <windowsx.h>
#include <dwmapi.h>
#include <shobjidl.h>

#include <imgui.h>
#include <imgui_impl_dx12.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/shell.h"
#include "gui/win32/renderer.h"
#include "gui/win32/uia.h"
#include "text/utf.h"

namespace zv::gui {

namespace {

constexpr wchar_t kClassName[] = L"ZarvelinWindow";
constexpr DWORD kBorderlessStyle = WS_POPUP | WS_THICKFRAME | WS_MINIMIZEBOX | WS_SYSMENU;
constexpr DWORD kFramedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kCornerPreference = 33;  // DWMWA_WINDOW_CORNER_PREFERENCE
constexpr DWORD kCornerRound = 2;        // DWMWCP_ROUND
// While the device is lost, how often a new one is tried.
constexpr double kRecoveryRetrySeconds = 1.0;

std::wstring wide(std::string_view utf8) {
  const std::u16string units = wide_from_wtf8(utf8);
  return std::wstring(units.begin(), units.end());
}

std::string last_error(std::string_view what) {
  return std::string(what) + " (os error " + std::to_string(GetLastError()) + ")";
}

// The window and taskbar icon from straight-alpha RGBA rows.
HICON make_icon(std::span<const uint8_t> rgba) {
  constexpr int kSide = 128;
  if (rgba.size() != static_cast<size_t>(kSide) * kSide * 4) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = kSide;
  header.bV5Height = -kSide;  // rows top to bottom
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  auto* out = static_cast<uint8_t*>(bits);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    out[i + 0] = rgba[i + 2];
    out[i + 1] = rgba[i + 1];
    out[i + 2] = rgba[i + 0];
    out[i + 3] = rgba[i + 3];
  }
  HBITMAP mask = CreateBitmap(kSide, kSide, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask;
  info.hbmColor = colour;
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

LPCWSTR system_cursor(ImGuiMouseCursor cursor) {
  switch (cursor) {
    case ImGuiMouseCursor_TextInput: return IDC_IBEAM;
    case ImGuiMouseCursor_ResizeAll: return IDC_SIZEALL;
    case ImGuiMouseCursor_ResizeNS: return IDC_SIZENS;
    case ImGuiMouseCursor_ResizeEW: return IDC_SIZEWE;
    case ImGuiMouseCursor_ResizeNESW: return IDC_SIZENESW;
    case ImGuiMouseCursor_ResizeNWSE: return IDC_SIZENWSE;
    case ImGuiMouseCursor_Hand: return IDC_HAND;
    case ImGuiMouseCursor_NotAllowed: return IDC_NO;
    default: return IDC_ARROW;
  }
}

WPARAM hit_test_of(ResizeDirection direction) {
  switch (direction) {
    case ResizeDirection::North: return HTTOP;
    case ResizeDirection::South: return HTBOTTOM;
    case ResizeDirection::West: return HTLEFT;
    case ResizeDirection::East: return HTRIGHT;
    case ResizeDirection::SouthWest: return HTBOTTOMLEFT;
    case ResizeDirection::SouthEast: return HTBOTTOMRIGHT;
  }
  return HTCAPTION;
}

Key key_of(WPARAM vk) {
  switch (vk) {
    case VK_TAB: return Key::Tab;
    case VK_RETURN: return Key::Enter;
    case VK_SPACE: return Key::Space;
    case VK_ESCAPE: return Key::Escape;
    default: return Key::Other;
  }
}

class Shell final : public Platform {
 public:
  explicit Shell(const WindowOptions& options)
      : options_(options), renderer_(std::make_unique<win32::Renderer>(options.adapter_chooser)) {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    frequency_ = static_cast<double>(f.QuadPart);
    start_ = c.QuadPart;
    wake_event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  }
  ~Shell() override {
    teardown();
    if (wake_event_) CloseHandle(wake_event_);
  }

  std::optional<std::string> run(const AppCreator& create);

  // -- Platform ------------------------------------------------------------
  double now() override {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart - start_) / frequency_;
  }
  float pixel_scale() override { return scale_; }
  void wake() override { SetEvent(wake_event_); }
  Texture create_texture(int width, int height, std::span<const uint8_t> rgba) override {
    return renderer_->create_texture(width, height, rgba);
  }
  ImDrawCallback premultiplied_blending() override { return &ImGui_ImplDX12_PremultipliedBlending; }
  bool set_clipboard_text(std::string_view utf8) override;
  bool round_window_corners() override {
    if (!window_) return false;
    const DWORD preference = kCornerRound;
    return SUCCEEDED(DwmSetWindowAttribute(window_, kCornerPreference, &preference, sizeof preference));
  }

 private:
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT msg, WPARAM wparam, LPARAM lparam);

  std::optional<std::string> open_window();
  void teardown();
  void frame();
  void apply(const WindowCommands& commands);
  void system_loop(WPARAM hit_test);
  void pointer_at(LPARAM lparam);
  void button(int index, bool down, LPARAM lparam);
  void update_cursor();
  void set_scale(UINT dpi) { scale_ = static_cast<float>(dpi) / 96.0f; }
  ImVec2 logical_size() const {
    RECT rc{};
    GetClientRect(window_, &rc);
    return {static_cast<float>(rc.right - rc.left) / scale_, static_cast<float>(rc.bottom - rc.top) / scale_};
  }

  const WindowOptions& options_;
  std::unique_ptr<win32::Renderer> renderer_;
  std::unique_ptr<Core> core_;
  std::unique_ptr<App> app_;
  std::unique_ptr<win32::AccessProvider> access_;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  bool class_registered_ = false;
  HANDLE wake_event_ = nullptr;
  double frequency_ = 1;
  LONGLONG start_ = 0;
  float scale_ = 1.0f;
  bool minimised_ = false;
  bool closing_ = false;  // a frame let the close go ahead
  bool tracking_leave_ = false;
  int buttons_down_ = 0;
  bool in_frame_ = false;
  bool in_system_loop_ = false;
  ImGuiMouseCursor cursor_ = ImGuiMouseCursor_Arrow;
  // Commands of frames run inside a system loop, applied once it returns.
  std::optional<WindowCommands> deferred_;
};

std::optional<std::string> Shell::open_window() {
  if (!wake_event_) return last_error("the window could not be created: no event");
  // The manifest asks for this too; a program without one (the test tools)
  // gets it here. Refused when it is already set, which is fine.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (!options_.app_id.empty()) SetCurrentProcessExplicitAppUserModelID(wide(options_.app_id).c_str());

  HINSTANCE instance = GetModuleHandleW(nullptr);
  icon_ = make_icon(options_.icon_rgba);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &Shell::window_proc;
  wc.hInstance = instance;
  wc.hIcon = icon_;
  wc.hIconSm = icon_;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc)) return last_error("the window could not be created: RegisterClassExW");
  class_registered_ = true;

  // Centred on the primary monitor's work area, at the system's scale first;
  // the window's own monitor may have another, then it is sized again.
  set_scale(GetDpiForSystem());
  const DWORD style = options_.decorations ? kFramedStyle : kBorderlessStyle;
  auto outer = [&](float w, float h, UINT dpi) {
    RECT rc{0, 0, static_cast<LONG>(std::lround(w * scale_)), static_cast<LONG>(std::lround(h * scale_))};
    if (options_.decorations) AdjustWindowRectExForDpi(&rc, style, FALSE, 0, dpi);
    return rc;
  };
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT size = outer(options_.inner_width, options_.inner_height, GetDpiForSystem());
  const int width = size.right - size.left, height = size.bottom - size.top;
  const int x = work.left + (work.right - work.left - width) / 2;
  const int y = work.top + (work.bottom - work.top - height) / 2;
  window_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, wide(options_.title).c_str(), style, x, y, width, height,
                            nullptr, nullptr, instance, this);
  if (!window_) return last_error("the window could not be created");
  const UINT dpi = GetDpiForWindow(window_);
  if (static_cast<float>(dpi) / 96.0f != scale_) {
    set_scale(dpi);
    size = outer(options_.inner_width, options_.inner_height, dpi);
    SetWindowPos(window_, nullptr, 0, 0, size.right - size.left, size.bottom - size.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (icon_) {
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  }
  return std::nullopt;
}

void Shell::teardown() {
  // The application first (it may hold textures and repaint handles), then
  // the renderer's device, the core, and the window last.
  if (core_) ImGui::SetCurrentContext(core_->imgui_context());
  app_.reset();
  renderer_.reset();
  core_.reset();
  if (window_) {
    HWND w = window_;
    window_ = nullptr;
    DestroyWindow(w);
  }
  access_.reset();
  if (class_registered_) {
    UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    class_registered_ = false;
  }
  if (icon_) {
    DestroyIcon(icon_);
    icon_ = nullptr;
  }
}

std::optional<std::string> Shell::run(const AppCreator& create) {
  if (auto error = open_window()) {
    teardown();
    return error;
  }
  core_ = std::make_unique<Core>(*this);
  ImGui::SetCurrentContext(core_->imgui_context());
  RECT rc{};
  GetClientRect(window_, &rc);
  if (auto error = renderer_->create(window_, static_cast<UINT>(rc.right - rc.left), static_cast<UINT>(rc.bottom - rc.top))) {
    teardown();
    return error;
  }
  {
    Toolkit toolkit(*core_);
    Created created = create(toolkit);
    if (!created.app) {
      teardown();
      return created.error.empty() ? std::string("the application could not be created") : created.error;
    }
    app_ = std::move(created.app);
  }
  access_ = std::make_unique<win32::AccessProvider>(window_, core_->access_bridge(), options_.title);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  core_->repaint_handle().repaint();  // the first frame

  // The window's own messages are handled before any frame is presented
  // (a swap chain presented to a window that has not yet seen them can stay
  // black under Wine).
  for (;;) {
    MSG msg;
    while (!closing_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (closing_) break;
    if (deferred_) {
      const WindowCommands commands = *deferred_;
      deferred_.reset();
      apply(commands);
      continue;
    }
    DWORD timeout = INFINITE;
    if (!minimised_) {
      // The due time first: "now" as the core reads it is never later than
      // the clock read after it.
      const std::optional<double> next = core_->next_frame_time();
      const double t = now();
      if (next && *next <= t) {
        frame();
        continue;
      }
      // A day at the most: the wait's count of milliseconds must not run over.
      if (next) timeout = static_cast<DWORD>(std::min(std::ceil((*next - t) * 1000.0), 86'400'000.0));
    }
    MsgWaitForMultipleObjectsEx(1, &wake_event_, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  teardown();
  return std::nullopt;
}

void Shell::frame() {
  if (closing_ || !core_ || in_frame_) return;
  in_frame_ = true;
  ImGui::SetCurrentContext(core_->imgui_context());
  if (core_->build_fonts(scale_)) renderer_->fonts_changed();
  renderer_->new_frame();
  const WindowCommands commands = core_->run_frame(*app_, logical_size());
  const int recoveries = renderer_->recoveries();
  renderer_->render(ImGui::GetDrawData());
  if (access_) access_->frame_done();
  if (renderer_->lost()) {
    core_->repaint_handle().repaint_after(kRecoveryRetrySeconds);
  } else if (renderer_->recoveries() != recoveries) {
    core_->repaint_handle().repaint();  // this frame went with the old device
  }
  cursor_ = ImGui::GetMouseCursor();
  update_cursor();
  in_frame_ = false;
  if (in_system_loop_) {
    // Inside the system's move or size loop: the commands wait for it to end.
    if (!deferred_) deferred_ = WindowCommands{};
    deferred_->close = deferred_->close || commands.close;
    deferred_->minimise = deferred_->minimise || commands.minimise;
    return;
  }
  apply(commands);
}

void Shell::apply(const WindowCommands& commands) {
  if (commands.close) {
    // The frame let the close go ahead: the loop ends and the window goes.
    closing_ = true;
    return;
  }
  if (commands.minimise) {
    ShowWindow(window_, SW_MINIMIZE);
  } else if (commands.begin_resize) {
    system_loop(hit_test_of(*commands.begin_resize));
  } else if (commands.start_drag) {
    system_loop(HTCAPTION);
  }
}

void Shell::system_loop(WPARAM hit_test) {
  // Only while the primary button is still held: a click that is over
  // already would start a loop that waits for the next one.
  if (GetKeyState(VK_LBUTTON) >= 0) return;
  POINT p{};
  GetCursorPos(&p);
  ReleaseCapture();
  in_system_loop_ = true;
  SendMessageW(window_, WM_NCLBUTTONDOWN, hit_test, MAKELPARAM(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y)));
  in_system_loop_ = false;
  if (closing_ || !core_) return;
  // The loop took the button's release.
  buttons_down_ = 0;
  InputEvent up;
  up.kind = InputEvent::Kind::Button;
  up.button = 0;
  up.down = false;
  core_->push_input(up);
  GetCursorPos(&p);
  ScreenToClient(window_, &p);
  InputEvent move;
  move.position = ImVec2(static_cast<float>(p.x) / scale_, static_cast<float>(p.y) / scale_);
  core_->push_input(move);
}

void Shell::pointer_at(LPARAM lparam) {
  if (!core_) return;
  if (!tracking_leave_) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window_;
    tracking_leave_ = TrackMouseEvent(&track) != FALSE;
  }
  InputEvent e;
  e.kind = InputEvent::Kind::PointerMove;
  e.position = ImVec2(static_cast<float>(GET_X_LPARAM(lparam)) / scale_, static_cast<float>(GET_Y_LPARAM(lparam)) / scale_);
  core_->push_input(e);
}

void Shell::button(int index, bool down, LPARAM lparam) {
  if (!core_) return;
  pointer_at(lparam);
  // The pointer is captured while a button is held, so the release comes
  // here also outside the window.
  const int bit = 1 << index;
  if (down) {
    if (buttons_down_ == 0) SetCapture(window_);
    buttons_down_ |= bit;
  } else {
    buttons_down_ &= ~bit;
    if (buttons_down_ == 0 && GetCapture() == window_) ReleaseCapture();
  }
  InputEvent e;
  e.kind = InputEvent::Kind::Button;
  e.button = index;
  e.down = down;
  core_->push_input(e);
  // Let go outside the window: the pointer has left (the leave that the
  // capture held back does not come by itself).
  POINT p{};
  if (!down && buttons_down_ == 0 && GetCursorPos(&p) && WindowFromPoint(p) != window_) {
    InputEvent leave;
    leave.kind = InputEvent::Kind::PointerLeave;
    core_->push_input(leave);
  }
}

void Shell::update_cursor() {
  POINT p{};
  GetCursorPos(&p);
  if (WindowFromPoint(p) != window_) return;
  ScreenToClient(window_, &p);
  RECT rc{};
  GetClientRect(window_, &rc);
  if (!PtInRect(&rc, p)) return;
  SetCursor(cursor_ == ImGuiMouseCursor_None ? nullptr : LoadCursorW(nullptr, system_cursor(cursor_)));
}

bool Shell::set_clipboard_text(std::string_view utf8) {
  const std::u16string text = wide_from_wtf8(utf8);
  const size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  void* data = GlobalLock(memory);
  if (!data) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(data, text.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboard(window_)) {
    GlobalFree(memory);
    return false;
  }
  bool written = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  if (!written) GlobalFree(memory);  // the clipboard owns it only when set
  CloseClipboard();
  return written;
}

LRESULT CALLBACK Shell::window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<Shell*>(create->lpCreateParams)->window_ = hwnd;
  }
  auto* shell = reinterpret_cast<Shell*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // The shell has let go of the window before destroying it; its screen
  // readers' provider goes with it.
  if (msg == WM_DESTROY && shell && shell->access_) shell->access_->window_destroyed();
  if (!shell || shell->window_ != hwnd) return DefWindowProcW(hwnd, msg, wparam, lparam);
  return shell->handle(msg, wparam, lparam);
}

LRESULT Shell::handle(UINT msg, WPARAM wparam, LPARAM lparam) {
  HWND hwnd = window_;
  switch (msg) {
    case WM_NCCALCSIZE:
      // No system frame: the client area is the whole window, from the
      // window's creation on (the first of these comes without wparam;
      // Wine sizes its X window by it).
      if (!options_.decorations) return 0;
      break;
    case WM_NCHITTEST:
      // Dragging and resizing are the application's own zones.
      if (!options_.decorations) return HTCLIENT;
      break;
    case WM_NCACTIVATE:
      // Nothing of a frame to paint.
      if (!options_.decorations) return DefWindowProcW(hwnd, msg, wparam, -1);
      break;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      RECT rc{0, 0, static_cast<LONG>(std::lround(options_.min_inner_width * scale_)),
              static_cast<LONG>(std::lround(options_.min_inner_height * scale_))};
      if (options_.decorations) AdjustWindowRectExForDpi(&rc, kFramedStyle, FALSE, 0, GetDpiForWindow(hwnd));
      info->ptMinTrackSize.x = rc.right - rc.left;
      info->ptMinTrackSize.y = rc.bottom - rc.top;
      return 0;
    }
    case WM_DPICHANGED: {
      // The system's suggestion keeps the window's logical size; the fonts
      // are baked again at the next frame.
      set_scale(HIWORD(wparam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (core_) core_->repaint_handle().repaint();
      return 0;
    }
    case WM_SIZE:
      minimised_ = wparam == SIZE_MINIMIZED;
      if (!minimised_) {
        if (renderer_) renderer_->resize(LOWORD(lparam), HIWORD(lparam));
        if (core_) core_->repaint_handle().repaint();
        // The system's size loop runs its own message loop: draw from here.
        if (in_system_loop_) frame();
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      if (core_) core_->repaint_handle().repaint();
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_GETOBJECT:
      // UI Automation asks for the window's provider (on the window thread;
      // its calls then come on threads of its own).
      if (access_) {
        if (const std::optional<LRESULT> answer = access_->get_object(wparam, lparam)) return *answer;
      }
      break;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(cursor_ == ImGuiMouseCursor_None ? nullptr : LoadCursorW(nullptr, system_cursor(cursor_)));
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // Held: the next frame decides (it may refuse).
      if (core_) core_->request_close();
      return 0;
    case WM_MOUSEMOVE:
      pointer_at(lparam);
      return 0;
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      if (core_ && buttons_down_ == 0) {
        InputEvent e;
        e.kind = InputEvent::Kind::PointerLeave;
        core_->push_input(e);
      }
      return 0;
    case WM_LBUTTONDOWN: button(0, true, lparam); return 0;
    case WM_LBUTTONUP: button(0, false, lparam); return 0;
    case WM_RBUTTONDOWN: button(1, true, lparam); return 0;
    case WM_RBUTTONUP: button(1, false, lparam); return 0;
    case WM_MBUTTONDOWN: button(2, true, lparam); return 0;
    case WM_MBUTTONUP: button(2, false, lparam); return 0;
    case WM_XBUTTONDOWN: button(GET_XBUTTON_WPARAM(wparam) == XBUTTON1 ? 3 : 4, true, lparam); return TRUE;
    case WM_XBUTTONUP: button(GET_XBUTTON_WPARAM(wparam) == XBUTTON1 ? 3 : 4, false, lparam); return TRUE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (core_) {
        const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wparam)) / WHEEL_DELTA;
        InputEvent e;
        e.kind = InputEvent::Kind::Wheel;
        // The system counts a horizontal turn to the right as positive.
        e.wheel = msg == WM_MOUSEWHEEL ? ImVec2(0, notches) : ImVec2(-notches, 0);
        core_->push_input(e);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const Key key = key_of(wparam);
      if (core_ && key != Key::Other) {
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        e.key = key;
        e.down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        e.repeat = e.down && (lparam & (1 << 30)) != 0;
        e.shift = GetKeyState(VK_SHIFT) < 0;
        core_->push_input(e);
      }
      // Alt+F4 and the window menu are the system's.
      if (msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) break;
      return 0;
    }
    case WM_KILLFOCUS:
      if (core_) {
        InputEvent e;
        e.kind = InputEvent::Kind::FocusLost;
        core_->push_input(e);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lparam) != hwnd) buttons_down_ = 0;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

std::optional<std::string> run_shell(const WindowOptions& options, const AppCreator& create) {
  Shell shell(options);
  return shell.run(create);
}

}  // namespace zv::gui

// A test window of the real shell for the end-to-end tests under Wine: the
// program's own start options, with a drag zone, the six resize zones, and
// minimise and close buttons where the program's title bar has them, in
// colours a screenshot can find; a texture of premultiplied pixels
// (100, 50, 25, 128) at (20, 100)-(60, 140), a line of text at (20, 160),
// and a copy button at (20, 200)-(220, 230), the first of the focus chain,
// that writes a text to the clipboard. It writes what its frames see to a
// log.
//
//   zvwindow.exe <log file> [--refuse-close <n>] [--tick] [--software]
//
// --refuse-close n: the first n close requests are refused (the close
// guard's way); --tick: a frame is asked for every 200 ms, as an animation
// would.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "app/window_start.h"
#include "gui/shell.h"
#include "gui/toolkit.h"

namespace {

using zv::gui::Rect;
using zv::gui::ResizeDirection;
using zv::gui::Sense;

constexpr ImU32 kBackground = IM_COL32(0x2E, 0x86, 0xC1, 0xFF);
constexpr ImU32 kDragZone = IM_COL32(0x1B, 0x4F, 0x72, 0xFF);
constexpr ImU32 kMinimise = IM_COL32(0xF1, 0xC4, 0x0F, 0xFF);
constexpr ImU32 kClose = IM_COL32(0xC0, 0x39, 0x2B, 0xFF);
constexpr ImU32 kCopy = IM_COL32(0x27, 0xAE, 0x60, 0xFF);
constexpr char kCopied[] = "Зарвелін: copied \xE2\x9C\x93";

class TestWindow : public zv::gui::App {
 public:
  TestWindow(FILE* log, int refuse, bool tick, zv::gui::Texture texture)
      : log_(log), refuse_(refuse), tick_(tick), texture_(texture) {}

  void update(zv::gui::Ui& ui) override {
    const Rect w = ui.window_rect();
    ++frames_;
    std::fprintf(log_, "frame %d %.0fx%.0f\n", frames_, w.width(), w.height());
    std::fflush(log_);
    if (ui.close_requested()) {
      if (refuse_ > 0) {
        --refuse_;
        ui.cancel_close();
        std::fprintf(log_, "close refused\n");
      } else {
        std::fprintf(log_, "close\n");
      }
    }
    ImDrawList& p = ui.painter();
    p.AddRectFilled(w.min(), w.max(), kBackground);
    const Rect drag{w.left, w.top, w.right - 92, w.top + 64};
    const Rect minimise{w.right - 92, w.top, w.right - 46, w.top + 34};
    const Rect close{w.right - 46, w.top, w.right, w.top + 34};
    p.AddRectFilled(drag.min(), drag.max(), kDragZone);
    p.AddRectFilled(minimise.min(), minimise.max(), kMinimise);
    p.AddRectFilled(close.min(), close.max(), kClose);
    ui.paint_texture(texture_, {20, 100, 60, 140});
    const zv::gui::Font font = ui.font(zv::gui::FontFamily::Regular, 13.0f);
    const char text[] = "Zarvelin: the test window";
    p.AddText(font.face, font.size, ImVec2(20, 160), IM_COL32_WHITE, text, text + sizeof text - 1);

    if (ui.escape_presses() > 0) std::fprintf(log_, "escape %d\n", ui.escape_presses());
    const Rect copy{20, 200, 220, 230};
    p.AddRectFilled(copy.min(), copy.max(), kCopy);
    const zv::gui::Response copied = ui.interact(copy, ui.id_of("copy"), Sense::Click);
    if (copied.has_focus) p.AddRect(copy.expanded(3).min(), copy.expanded(3).max(), IM_COL32_WHITE, 0, 0, 2);
    if (copied.clicked) std::fprintf(log_, "copied %s\n", ui.copy_text(kCopied) ? "yes" : "no");
    if (ui.interact(drag, ui.id_of("drag"), Sense::Drag).drag_started) {
      std::fprintf(log_, "drag\n");
      ui.start_drag();
    }
    if (ui.interact(minimise, ui.id_of("minimise"), Sense::Click).clicked) {
      std::fprintf(log_, "minimise\n");
      ui.minimise();
    }
    if (ui.interact(close, ui.id_of("close"), Sense::Click).clicked) {
      std::fprintf(log_, "close clicked\n");
      ui.close();
    }
    struct Zone {
      Rect rect;
      ResizeDirection direction;
      zv::gui::Cursor cursor;
    };
    const Zone zones[] = {
        {{w.left, w.top, w.right, w.top + 5}, ResizeDirection::North, zv::gui::Cursor::ResizeVertical},
        {{w.left, w.bottom - 5, w.right, w.bottom}, ResizeDirection::South, zv::gui::Cursor::ResizeVertical},
        {{w.left, w.top, w.left + 5, w.bottom}, ResizeDirection::West, zv::gui::Cursor::ResizeHorizontal},
        {{w.right - 5, w.top, w.right, w.bottom}, ResizeDirection::East, zv::gui::Cursor::ResizeHorizontal},
        {{w.left, w.bottom - 10, w.left + 10, w.bottom}, ResizeDirection::SouthWest, zv::gui::Cursor::ResizeNeSw},
        {{w.right - 10, w.bottom - 10, w.right, w.bottom}, ResizeDirection::SouthEast, zv::gui::Cursor::ResizeNwSe},
    };
    for (int i = 0; i < 6; ++i) {
      const zv::gui::Response r = ui.interact(zones[i].rect, ui.id_of("resize", i), Sense::Drag);
      if (r.hovered || r.pressed) ui.set_cursor(zones[i].cursor);
      if (r.drag_started) {
        std::fprintf(log_, "resize %d\n", i);
        ui.begin_resize(zones[i].direction);
      }
    }
    if (tick_) ui.repaint_after(0.2);
    std::fflush(log_);
  }

 private:
  FILE* log_;
  int refuse_;
  bool tick_;
  zv::gui::Texture texture_;
  int frames_ = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  FILE* log = _wfopen(argv[1], L"wb");
  if (!log) return 2;
  int refuse = 0;
  bool tick = false, software = false;
  for (int i = 2; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--refuse-close") == 0 && i + 1 < argc) refuse = static_cast<int>(std::wcstol(argv[++i], nullptr, 10));
    if (std::wcscmp(argv[i], L"--tick") == 0) tick = true;
    if (std::wcscmp(argv[i], L"--software") == 0) software = true;
  }
  const zv::gui::WindowOptions options = zv::window_options(software);
  const auto error = zv::gui::run_shell(options, [&](zv::gui::Toolkit& toolkit) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {100, 50, 25, 128});
    const zv::gui::Texture texture = toolkit.upload_texture("probe", 4, 4, pixels);
    std::fprintf(log, "texture %s\n", texture.id ? "uploaded" : "refused");
    return zv::gui::Created{std::make_unique<TestWindow>(log, refuse, tick, texture), {}};
  });
  std::fprintf(log, error ? "failed %s\n" : "ended\n", error ? error->c_str() : "");
  std::fclose(log);
  return error ? 1 : 0;
}

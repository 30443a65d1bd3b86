// The window's toolkit: everything the window's views may use, and nothing
// more. It is to the window what os/sys.h is to the engine.
//
// The views paint with Dear ImGui's draw list (the painter) and ask this
// header for the rest: fonts by family and size, interactive areas with
// hover, click, drag and keyboard focus, boolean animations, repaints, the
// window commands (drag, resize, minimise, close), the clipboard, textures,
// child regions and scroll areas, and the accessibility records of the areas.
// Views call nothing of Win32 and nothing of a shell directly: two shells
// implement what lies under this header, chosen at link time (gui/win32, the
// real window on Direct3D 12; gui/headless, the test twin that renders to
// PNG), and the portable core (gui/toolkit.cpp) is the same in both.
//
// Coordinates are logical points with y growing downwards; the shells scale
// them to pixels. Everything here runs on the window thread, inside the
// frame, except `RepaintHandle`, which any thread may use.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zv::gui {

// A rectangle in logical points.
struct Rect {
  float left = 0, top = 0, right = 0, bottom = 0;

  float width() const { return right - left; }
  float height() const { return bottom - top; }
  ImVec2 min() const { return {left, top}; }
  ImVec2 max() const { return {right, bottom}; }
  ImVec2 center() const { return {(left + right) * 0.5f, (top + bottom) * 0.5f}; }
  bool contains(ImVec2 p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool empty() const { return !(right > left) || !(bottom > top); }
  Rect expanded(float by) const { return {left - by, top - by, right + by, bottom + by}; }
  Rect shrunk(float by) const { return expanded(-by); }
  bool operator==(const Rect&) const = default;
};

// The program's font families, as the application installs them.
enum class FontFamily : uint8_t { Regular, Semi, Bold };

// A face of a family at a size: the glyphs come from `face`, baked at the
// window's pixel density for the nearest baked size, and are drawn and
// measured at `size` points.
struct Font {
  ImFont* face = nullptr;
  float size = 13.0f;
};

// What an interactive area senses. Click also takes keyboard focus (Tab and
// Shift+Tab move it through the click areas in the order they are made in
// the frame; Enter and Space on the focused area count as a click). Drag is
// click and drag. Hover senses the pointer only.
enum class Sense : uint8_t { Hover, Click, Drag };

enum class Cursor : uint8_t { Arrow, PointingHand, ResizeVertical, ResizeHorizontal, ResizeNeSw, ResizeNwSe };

enum class ResizeDirection : uint8_t { North, South, West, East, SouthWest, SouthEast };

// An area's identity: stable from frame to frame, unique among the areas of
// one region in one frame.
using AreaId = ImGuiID;

// The interaction of one area in this frame.
struct Response {
  AreaId id = 0;
  Rect rect;
  bool hovered = false;       // the pointer is over it and it is the topmost area there
  bool pressed = false;       // the primary button went down on it and is still held
  bool clicked = false;       // a primary click on it (press and release), or keyboard activation
  bool drag_started = false;  // Drag sense: the primary button went down on it in this frame
  bool has_focus = false;     // it holds the keyboard focus
};

// The accessibility role of an area.
enum class AccessRole : uint8_t { Button, Text };

// What the accessibility layer knows of one area of the last frame.
struct AccessRecord {
  AreaId id = 0;
  AccessRole role = AccessRole::Button;
  std::string name;  // the label in the language of the frame
  std::string help;  // a longer description (an item row's whole text), or empty
  Rect rect;         // in logical points, relative to the window's client area
  Rect visible;      // the part of `rect` inside its region's clip (empty when scrolled away)
  bool focusable = false;  // the keyboard can reach it: a click area in sight
  bool focused = false;
};

// A texture uploaded to the renderer. Its pixels are premultiplied RGBA,
// sampled linearly with clamped edges and no mipmaps.
struct Texture {
  ImTextureID id = nullptr;
  int width = 0;
  int height = 0;
};

// Asks the window for frames from any thread. Copies share one target;
// after the window is gone a request does nothing.
class RepaintHandle {
 public:
  struct Target;
  RepaintHandle() = default;
  explicit RepaintHandle(std::shared_ptr<Target> target) : target_(std::move(target)) {}
  // The next frame as soon as possible.
  void repaint() const;
  // A frame no later than `seconds` from now.
  void repaint_after(double seconds) const;
  // The toolkit's clock in seconds (the input time of frames); 0 once the
  // window is gone.
  double time() const;

 private:
  std::shared_ptr<Target> target_;
};

class Core;

// One frame's access to the toolkit, handed to the application's update.
class Ui {
 public:
  explicit Ui(Core& core) : core_(core) {}

  // -- the frame ---------------------------------------------------------
  // The whole client area: (0, 0) to the window's logical size.
  Rect window_rect() const;
  // The toolkit's input time in seconds (virtual in the headless twin).
  double time() const;
  // Seconds since the previous frame.
  float frame_dt() const;
  // Presses of Escape in this frame's input, key repeats included.
  int escape_presses() const;
  // The window's close was asked for since the previous frame (the system,
  // Alt+F4 or `close()`); it goes ahead after the frame unless
  // `cancel_close()` is called in it.
  bool close_requested() const;

  // -- painting ----------------------------------------------------------
  // The painter of the current region (the window, a child region or a
  // scroll area): what it paints is clipped to the region.
  ImDrawList& painter();
  Font font(FontFamily family, float size) const;
  // Paints a texture into a rectangle, untinted, with premultiplied blending.
  void paint_texture(const Texture& texture, const Rect& rect);

  // -- interaction -------------------------------------------------------
  // The identity of an id text (or an id text and an index) within the
  // current region.
  AreaId id_of(std::string_view text) const;
  AreaId id_of(std::string_view text, int index) const;
  // Makes an interactive area for this frame. Later areas lie on top of
  // earlier ones: where they overlap, the later one gets the hover and the
  // press.
  Response interact(const Rect& rect, AreaId id, Sense sense);
  // Names an area for the accessibility layer (an area that is not
  // described is not published; of two descriptions of one identity in a
  // frame the first counts).
  void describe(const Response& response, AccessRole role, std::string_view name, std::string_view help = {});
  // The pointer's shape for this frame.
  void set_cursor(Cursor cursor);
  // Shows a tooltip beside the pointer in this frame (callers show it while
  // an area is hovered), drawn as text (never as a format), in the regular
  // family at `size`.
  void tooltip(std::string_view text, float size);
  // The boolean animation of an identity: 0 for false, 1 for true, moving
  // linearly between them over the style's animation time, or over
  // `seconds`. While it moves the toolkit asks for frames by itself.
  float animate_bool(AreaId id, bool value);
  float animate_bool_with_time(AreaId id, bool value, float seconds);

  // -- regions -----------------------------------------------------------
  // A child region on a rectangle: its own identity space, clip and layout.
  // Every begin is paired with its end, also when it returns false (nothing
  // of it is visible).
  bool begin_child(std::string_view id, const Rect& rect);
  void end_child();
  // A vertical scroll area (a child region whose content scrolls with the
  // wheel and a scroll bar) that keeps its scroll position under its
  // identity.
  bool begin_scroll_area(AreaId id, const Rect& rect);
  void end_scroll_area();
  // The region's layout: the next block of the given size, placed below the
  // previous one (no spacing between blocks), at the region's left edge.
  Rect allocate(float width, float height);
  // The width of the current region's content (inside a scroll bar).
  float content_width() const;
  // The region's layout position: where the next block would start.
  ImVec2 cursor() const;
  // True when the rectangle lies at least partly inside the region's clip.
  bool is_visible(const Rect& rect) const;

  // -- repaints ----------------------------------------------------------
  void repaint();
  void repaint_after(double seconds);
  RepaintHandle repaint_handle() const;

  // -- window commands (applied by the shell after the frame) -------------
  void start_drag();
  void begin_resize(ResizeDirection direction);
  void minimise();
  void close();
  void cancel_close();
  // Asks the system to round the window's corners; false where the window
  // cannot have them (the headless twin).
  bool round_window_corners();

  // -- clipboard ---------------------------------------------------------
  // Writes plain text (UTF-8 here, UTF-16 on the clipboard); false when it
  // could not be written.
  bool copy_text(std::string_view text);

 private:
  Core& core_;
};

// The application the toolkit drives: one update per frame.
class App {
 public:
  virtual ~App() = default;
  virtual void update(Ui& ui) = 0;
};

}  // namespace zv::gui

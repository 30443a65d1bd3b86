// What lies under the toolkit: the window shell's side of it.
//
// A shell (gui/win32: the real window and Direct3D 12; gui/headless: the test
// twin on OpenGL through EGL) owns the window and the renderer, turns the
// system's input into `InputEvent`s, and runs frames through the portable
// `Core` (gui/toolkit.cpp), which drives Dear ImGui and the application.
// The application creator gets a `Toolkit` to install its fonts, upload its
// textures and reach the repaint handle before the first frame.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/toolkit.h"

namespace zv::gui {

// -- start options ---------------------------------------------------------

// One graphics adapter the renderer found, as the adapter chooser sees it.
struct GraphicsAdapter {
  std::string description;
  bool software = false;  // a CPU rasteriser (DXGI_ADAPTER_FLAG_SOFTWARE)
};

// Chooses the adapter from the renderer's list (in the order the system lists
// them): its index, or the error text that makes the renderer fail.
class AdapterChooser {
 public:
  virtual ~AdapterChooser() = default;
  struct Choice {
    std::optional<size_t> index;
    std::string error;  // when there is no index
  };
  virtual Choice choose(const std::vector<GraphicsAdapter>& adapters) const = 0;
};

struct WindowOptions {
  std::string title;
  std::string app_id;
  float inner_width = 0, inner_height = 0;          // logical points
  float min_inner_width = 0, min_inner_height = 0;  // logical points
  std::span<const uint8_t> icon_rgba;               // 128 x 128, straight alpha
  bool decorations = false;                         // system frame and title bar
  std::shared_ptr<const AdapterChooser> adapter_chooser;
};

// -- fonts -----------------------------------------------------------------

// Font data installed under names, and the fonts of the toolkit's families
// in order (the first font that has a glyph draws it).
struct FontDefinitions {
  struct Data {
    std::string name;
    std::vector<uint8_t> bytes;  // a TrueType file; its first face is used
  };
  std::vector<Data> fonts;
  std::vector<std::string> proportional;  // the regular family
  std::vector<std::string> monospace;
  std::vector<std::string> semi;
  std::vector<std::string> bold;
};

// True when the bytes hold a TrueType or OpenType font (or collection) whose
// first face the toolkit can bake: every table inside the data, the tables
// the baker needs present, and a Unicode character map.
bool font_data_usable(std::span<const uint8_t> bytes);

// -- the application's creation --------------------------------------------

class Core;

// The toolkit as the application creator sees it (window thread).
class Toolkit {
 public:
  explicit Toolkit(Core& core) : core_(core) {}
  void install_fonts(FontDefinitions definitions);
  // Uploads premultiplied RGBA pixels (width × height × 4 bytes) under a
  // name; an empty texture when the renderer refuses it.
  Texture upload_texture(std::string_view name, int width, int height, std::span<const uint8_t> rgba);
  RepaintHandle repaint_handle() const;
  double time() const;
  // The toolkit's style, which the theme writes.
  ImGuiStyle& style();

 private:
  Core& core_;
};

struct Created {
  std::unique_ptr<App> app;  // absent when creation failed
  std::string error;         // the creator's message then
};
using AppCreator = std::function<Created(Toolkit&)>;

// Opens the window, creates the application and runs frames until the window
// closes, on the calling thread. Absent when the window ran and was closed;
// otherwise the description of what failed (the window, the renderer, the
// adapter, or the application, whose message it contains).
std::optional<std::string> run_shell(const WindowOptions& options, const AppCreator& create);

// -- accessibility -----------------------------------------------------------

// What the accessibility layer knows of the last frame: the areas it
// described, in the order it made them, the area that holds the keyboard
// focus, and counters by which a reader tells what changed since it last
// looked.
struct AccessSnapshot {
  std::vector<AccessRecord> records;
  AreaId focused = 0;           // 0: no area holds the focus
  float pixel_scale = 1.0f;     // physical pixels per logical point in that frame
  uint64_t focus_version = 0;   // moves on when the focus goes to another area or to none
  uint64_t structure_version = 0;  // moves on when the set of areas changes (another view)
};

// The accessibility layer's door into the window, for any thread: the last
// frame's snapshot, and requests that the next frame applies (an area
// invoked as a click, the focus moved to an area). The core and the layer's
// objects share it, and those objects may outlive the window: once it is
// gone there is no snapshot and requests are refused.
class AccessBridge {
 public:
  explicit AccessBridge(RepaintHandle repaint) : repaint_(std::move(repaint)) {}

  // The last frame's snapshot; null before the first frame and once the
  // window is gone.
  std::shared_ptr<const AccessSnapshot> snapshot() const;
  // Asks the next frame to click the area (as Enter on it would), or to
  // give it the keyboard focus, and wakes the window. An area that is gone
  // by then is left alone. False once the window is gone.
  bool post_invoke(AreaId id);
  bool post_focus(AreaId id);

  // -- the core's side (window thread) --
  struct Requests {
    std::optional<AreaId> invoke;  // one click per frame, oldest first
    std::optional<AreaId> focus;   // the latest focus request
    bool more = false;             // clicks wait for later frames
  };
  Requests take_requests(bool take_invoke);
  void publish(std::shared_ptr<const AccessSnapshot> snapshot);
  // The window is gone: no snapshot, no requests from now on.
  void close();

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const AccessSnapshot> snapshot_;
  std::deque<AreaId> invokes_;
  std::optional<AreaId> focus_;
  bool closed_ = false;
  RepaintHandle repaint_;
};

// -- the shell's side of the core ------------------------------------------

enum class Key : uint8_t { Tab, Enter, Space, Escape, Other };

// One piece of the system's input, in logical points, in arrival order.
struct InputEvent {
  enum class Kind : uint8_t { PointerMove, PointerLeave, Button, Wheel, Key, FocusLost } kind = Kind::PointerMove;
  ImVec2 position{};   // PointerMove
  int button = 0;      // Button: 0 primary, 1 secondary, 2 middle
  bool down = false;   // Button, Key
  bool repeat = false; // Key: a press repeated by holding the key
  ImVec2 wheel{};      // Wheel: notches, positive up and left
  Key key = Key::Other;
  bool shift = false;  // Key: Shift held
};

// What the platform under the core offers. Every call is made on the window
// thread except `wake`, which any thread may call.
class Platform {
 public:
  virtual ~Platform() = default;
  // Monotonic seconds (virtual in the twin).
  virtual double now() = 0;
  // Physical pixels per logical point.
  virtual float pixel_scale() = 0;
  // A frame was asked for: the shell's loop wakes up and runs one.
  virtual void wake() = 0;
  virtual Texture create_texture(int width, int height, std::span<const uint8_t> rgba_premultiplied) = 0;
  // A draw-list callback that switches the renderer to premultiplied
  // blending until the next ImDrawCallback_ResetRenderState.
  virtual ImDrawCallback premultiplied_blending() = 0;
  virtual bool set_clipboard_text(std::string_view utf8) = 0;
  virtual bool round_window_corners() = 0;
};

// What the frame asked of the window, applied by the shell after the frame.
struct WindowCommands {
  bool start_drag = false;
  std::optional<ResizeDirection> begin_resize;
  bool minimise = false;
  // The close goes ahead: it was requested for this frame (by the system or
  // by `Ui::close` in the frame before) and the frame did not cancel it.
  bool close = false;
};

// The portable core of the toolkit: Dear ImGui's context, the fonts, the
// interaction and focus of the areas, animations, repaints and the
// accessibility records. One per window, on the window thread.
class Core {
 public:
  explicit Core(Platform& platform);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  Platform& platform() { return platform_; }
  // Dear ImGui's context of this window (the shells' renderers work in it).
  ImGuiContext* imgui_context() const;

  // Fonts: what the application installed, baked at the pixel scale. The
  // shell rebuilds its font texture when `build_fonts` returns true (the
  // atlas changed: first frame, or the scale changed).
  void install_fonts(FontDefinitions definitions);
  bool build_fonts(float pixel_scale);
  Font font(FontFamily family, float size) const;

  // Input, in arrival order; a system close request.
  void push_input(const InputEvent& event);
  void request_close();

  // Runs one frame of the application: feeds the pending input into Dear
  // ImGui (a button that goes down and up between two frames becomes two
  // frames, so no click is lost), calls `app.update` inside a window that
  // fills the client area, and renders. The draw data is ImGui::GetDrawData()
  // until the next frame.
  WindowCommands run_frame(App& app, ImVec2 logical_size);

  // When the next frame is due: now (input is pending, a repaint or an
  // animation asked for it), at a time, or never until something happens.
  std::optional<double> next_frame_time() const;
  bool frame_due(double now) const;

  // The areas of the last frame, for the accessibility layer (any thread).
  std::vector<AccessRecord> access_records() const;
  // The accessibility layer's door (any thread; it outlives the core).
  std::shared_ptr<AccessBridge> access_bridge() const;

  RepaintHandle repaint_handle() const;
  double time() const;

  // The core's state, which `Ui` and `Toolkit` work on.
  struct State;
  State& state() { return *state_; }

 private:
  Platform& platform_;
  std::unique_ptr<State> state_;
};

}  // namespace zv::gui

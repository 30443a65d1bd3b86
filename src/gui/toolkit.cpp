// The toolkit's portable core: Dear ImGui's context and frame, the fonts,
// and what Dear ImGui 1.86 lacks for this window — input kept as events,
// interactive areas where the later one lies on top, a keyboard focus chain
// over the click areas, boolean animations, repaints on demand from any
// thread, window commands decided after the frame, and the accessibility
// records of the areas.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstddef>
#include <cfloat>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

#include "gui/shell.h"
#include "gui/toolkit.h"

namespace zv::gui {

namespace {

// The hover fade and the other animations without a duration of their own.
constexpr float kAnimationTime = 1.0f / 12.0f;

// What the window's own texts hold (Ukrainian and English, the licence and
// the notices): Latin with Latin-1 and Extended-A, Cyrillic, the dashes,
// quotes and ellipsis, the currency and letterlike signs they use, arrows and
// the replacement mark.
constexpr ImWchar kTextGlyphs[] = {
    0x0020, 0x017F,  // Basic Latin, Latin-1, Latin Extended-A
    0x0400, 0x045F,  // Cyrillic
    0x0490, 0x0491,  // Ukrainian Ghe with upturn
    0x2010, 0x203A,  // dashes, quotes, bullets, ellipsis, per mille, angle quotes
    0x20AC, 0x20AC,  // euro
    0x20B4, 0x20B4,  // hryvnia
    0x2116, 0x2116,  // numero
    0x2190, 0x2199,  // arrows
    0x2212, 0x2212,  // minus
    0xFFFD, 0xFFFD,  // replacement mark
    0,
};

// What item texts from the machine (paths, names, registry data) may hold as
// well: Latin with all its extensions, Greek, Cyrillic with its supplement,
// general punctuation, currency and letterlike symbols, arrows. Characters
// outside (other scripts, emoji, unpaired surrogates) are drawn as the
// font's fallback glyph.
constexpr ImWchar kItemGlyphs[] = {
    0x0020, 0x024F,  // Basic Latin, Latin-1, Latin Extended-A and -B
    0x0370, 0x03FF,  // Greek
    0x0400, 0x052F,  // Cyrillic and its supplement
    0x1E00, 0x1EFF,  // Latin Extended Additional
    0x2000, 0x206F,  // General Punctuation
    0x20A0, 0x20CF,  // Currency symbols
    0x2100, 0x214F,  // Letterlike symbols
    0x2190, 0x21FF,  // Arrows
    0xFFFD, 0xFFFD,  // replacement mark
    0,
};

// The sizes the views use, in points, by family, each baked at the window's
// pixel density (so drawn 1:1); a size between them is drawn from the nearest
// larger one. Item texts are drawn in the regular family at 12 (step item
// rows and their tooltips) and 12.5 (the tiles' product labels): only those
// two carry the item glyphs, which keeps the atlas small.
struct Baked {
  float size;
  const ImWchar* glyphs;
};
constexpr Baked kRegularSizes[] = {{11.5f, kTextGlyphs}, {12.0f, kItemGlyphs}, {12.5f, kItemGlyphs},
                                   {13.0f, kTextGlyphs}, {14.0f, kTextGlyphs}, {14.5f, kTextGlyphs}};
// 11 to 14.5 in steps of 0.5: a narrow About card shrinks its value in those
// steps until it fits.
constexpr Baked kSemiSizes[] = {{11.0f, kTextGlyphs}, {11.5f, kTextGlyphs}, {12.0f, kTextGlyphs},
                                {12.5f, kTextGlyphs}, {13.0f, kTextGlyphs}, {13.5f, kTextGlyphs},
                                {14.0f, kTextGlyphs}, {14.5f, kTextGlyphs}, {15.0f, kTextGlyphs},
                                {15.5f, kTextGlyphs}, {18.0f, kTextGlyphs}, {21.0f, kTextGlyphs}};
// The language button's letters are 15 units of its 40/42 grid.
constexpr Baked kBoldSizes[] = {{15.0f * 40.0f / 42.0f, kTextGlyphs}, {23.0f, kTextGlyphs}};

uint32_t be16(std::span<const uint8_t> b, size_t at) { return at + 2 <= b.size() ? (b[at] << 8 | b[at + 1]) : 0; }
uint32_t be32(std::span<const uint8_t> b, size_t at) { return at + 4 <= b.size() ? (be16(b, at) << 16 | be16(b, at + 2)) : 0; }

struct AreaRecord {
  AreaId id = 0;
  Rect visible;  // the rectangle cut to its region's clip
  Sense sense = Sense::Hover;
};

struct Animation {
  float value = 0;
  int frame = -1;  // the frame that last moved it
};

Rect intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

struct RepaintHandle::Target {
  std::mutex mutex;
  Platform* platform = nullptr;  // none once the window is gone
  bool now = false;
  std::optional<double> at;
};

void RepaintHandle::repaint() const {
  if (!target_) return;
  std::lock_guard lock(target_->mutex);
  if (!target_->platform) return;
  target_->now = true;
  target_->platform->wake();
}

void RepaintHandle::repaint_after(double seconds) const {
  if (!target_) return;
  std::lock_guard lock(target_->mutex);
  if (!target_->platform) return;
  const double when = target_->platform->now() + std::max(seconds, 0.0);
  if (!target_->at || when < *target_->at) target_->at = when;
  target_->platform->wake();
}

double RepaintHandle::time() const {
  if (!target_) return 0;
  std::lock_guard lock(target_->mutex);
  return target_->platform ? target_->platform->now() : 0;
}

struct Core::State {
  Platform& platform;
  ImGuiContext* context = nullptr;
  std::shared_ptr<RepaintHandle::Target> repaint = std::make_shared<RepaintHandle::Target>();

  // Fonts.
  FontDefinitions definitions;
  bool fonts_dirty = true;
  float baked_scale = 0;
  std::map<FontFamily, std::vector<std::pair<float, ImFont*>>> faces;

  // Input waiting for a frame, and the system's close request.
  std::deque<InputEvent> input;
  bool close_from_system = false;
  bool close_from_frame = false;  // Ui::close in the previous frame

  // This frame.
  int frame_number = 0;
  double time = 0;
  double previous_time = -1;
  int escape_presses = 0;
  bool close_requested = false;
  bool cancel_close = false;
  WindowCommands commands;
  AreaId activate = 0;         // keyboard activation of the focused area
  bool primary_went_down = false;
  bool primary_went_up = false;

  // Areas: this frame's and the last frame's, in the order they were made.
  std::vector<AreaRecord> areas;
  std::vector<AreaRecord> last_areas;
  std::vector<AreaId> focus_chain;
  std::vector<AreaId> last_focus_chain;
  AreaId topmost = 0;  // the last frame's topmost area under the pointer
  AreaId pressed = 0;  // where the primary button went down
  AreaId released_on = 0;
  AreaId focused = 0;

  std::unordered_map<AreaId, Animation> animations;

  // Accessibility: this frame's records, and the door through which other
  // threads read the last frame's and send their requests.
  std::vector<AccessRecord> access;
  std::shared_ptr<AccessBridge> bridge = std::make_shared<AccessBridge>(RepaintHandle(repaint));
  std::shared_ptr<const AccessSnapshot> published;

  explicit State(Platform& p) : platform(p) {}

  void request_repaint() {
    std::lock_guard lock(repaint->mutex);
    repaint->now = true;
  }

  const AreaRecord* last_area(AreaId id) const {
    for (const AreaRecord& a : areas) {
      if (a.id == id) return &a;
    }
    return nullptr;
  }
};

Core::Core(Platform& platform) : platform_(platform), state_(std::make_unique<State>(platform)) {
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  state_->context = ImGui::CreateContext();
  ImGui::SetCurrentContext(state_->context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is kept between runs
  io.LogFilename = nullptr;
  ImGuiStyle& style = ImGui::GetStyle();
  // The views lay out blocks one after another themselves.
  style.WindowPadding = ImVec2(0, 0);
  style.ItemSpacing = ImVec2(0, 0);
  style.ItemInnerSpacing = ImVec2(0, 0);
  style.WindowBorderSize = 0;
  style.ChildBorderSize = 0;
  style.WindowRounding = 0;
  style.WindowPadding = ImVec2(0, 0);
  {
    std::lock_guard lock(state_->repaint->mutex);
    state_->repaint->platform = &platform;
  }
  if (previous) ImGui::SetCurrentContext(previous);
}

Core::~Core() {
  {
    // Workers may still hold repaint handles: from now on they do nothing.
    std::lock_guard lock(state_->repaint->mutex);
    state_->repaint->platform = nullptr;
  }
  // So may the accessibility layer's objects: their elements are gone.
  state_->bridge->close();
  ImGui::DestroyContext(state_->context);
}

ImGuiContext* Core::imgui_context() const { return state_->context; }

// -- fonts -------------------------------------------------------------------

void Core::install_fonts(FontDefinitions definitions) {
  state_->definitions = std::move(definitions);
  state_->fonts_dirty = true;
}

bool font_data_usable(std::span<const uint8_t> bytes) {
  // The first face of a collection, or the font itself.
  size_t face = 0;
  if (be32(bytes, 0) == 0x74746366) {  // "ttcf", version 1 or 2
    if ((be32(bytes, 4) != 0x00010000 && be32(bytes, 4) != 0x00020000) || be32(bytes, 8) == 0) return false;
    face = be32(bytes, 12);
  }
  const uint32_t version = be32(bytes, face);
  if (version != 0x00010000 && version != 0x74727565 && version != 0x4F54544F) return false;  // 1.0, "true", "OTTO"
  const size_t tables = be16(bytes, face + 4);
  if (face + 12 + tables * 16 > bytes.size()) return false;
  // Every table lies inside the file (a cut-off copy does not).
  struct Table {
    size_t offset = 0, length = 0;
    bool found = false;
  };
  Table cmap, head, hhea, hmtx, glyf, loca, cff;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = face + 12 + i * 16;
    const uint64_t offset = be32(bytes, entry + 8), length = be32(bytes, entry + 12);
    if (offset + length > bytes.size()) return false;
    const Table table{static_cast<size_t>(offset), static_cast<size_t>(length), true};
    switch (be32(bytes, entry)) {
      case 0x636D6170: cmap = table; break;  // "cmap"
      case 0x68656164: head = table; break;  // "head"
      case 0x68686561: hhea = table; break;  // "hhea"
      case 0x686D7478: hmtx = table; break;  // "hmtx"
      case 0x676C7966: glyf = table; break;  // "glyf"
      case 0x6C6F6361: loca = table; break;  // "loca"
      case 0x43464620: cff = table; break;   // "CFF "
      default: break;
    }
  }
  if (!cmap.found || !head.found || !hhea.found || !hmtx.found || head.length < 54 || hhea.length < 36) return false;
  if (!(glyf.found && loca.found) && !cff.found) return false;
  // A character map the baker reads: Unicode, or Windows' Unicode BMP or full.
  const size_t maps = be16(bytes, cmap.offset + 2);
  if (4 + maps * 8 > cmap.length) return false;
  for (size_t i = 0; i < maps; ++i) {
    const size_t record = cmap.offset + 4 + i * 8;
    const uint32_t platform = be16(bytes, record), encoding = be16(bytes, record + 2);
    const uint64_t offset = be32(bytes, record + 4);
    if (offset + 4 > cmap.length) continue;
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) return true;
  }
  return false;
}

bool Core::build_fonts(float pixel_scale) {
  State& s = *state_;
  if (!s.fonts_dirty && pixel_scale == s.baked_scale) return false;
  ImGui::SetCurrentContext(s.context);
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  s.faces.clear();
  // Data that the baker cannot read (no font, or a cut-off file) is left
  // out: the next font of the list stands in.
  auto data_of = [&](const std::string& name) -> FontDefinitions::Data* {
    for (FontDefinitions::Data& d : s.definitions.fonts) {
      if (d.name == name && font_data_usable(d.bytes)) return &d;
    }
    return nullptr;
  };
  // Horizontal oversampling places glyphs between pixels at 1x; at twice the
  // density whole pixels are fine enough and the atlas stays half as wide.
  const int oversample = pixel_scale >= 2.0f ? 1 : 2;
  auto bake = [&](FontFamily family, const std::vector<std::string>& list, std::span<const Baked> sizes) {
    for (const Baked& baked : sizes) {
      ImFont* face = nullptr;
      for (const std::string& name : list) {
        FontDefinitions::Data* data = data_of(name);
        if (!data) continue;
        ImFontConfig config;
        config.MergeMode = face != nullptr;  // later fonts only add the glyphs the first lacks
        config.OversampleH = oversample;
        config.OversampleV = 1;
        // Handed over as owned, so that the atlas does not copy the file
        // for every size, and then taken back: the definitions keep the
        // bytes (the atlas reads them only while it builds).
        config.FontDataOwnedByAtlas = true;
        ImFont* added = atlas.AddFontFromMemoryTTF(data->bytes.data(), static_cast<int>(data->bytes.size()),
                                                   baked.size * pixel_scale, &config, baked.glyphs);
        atlas.ConfigData.back().FontDataOwnedByAtlas = false;
        if (!face) face = added;
      }
      if (!face) {
        ImFontConfig config;
        config.SizePixels = baked.size * pixel_scale;
        face = atlas.AddFontDefault(&config);
      }
      s.faces[family].emplace_back(baked.size, face);
    }
  };
  bake(FontFamily::Regular, s.definitions.proportional, kRegularSizes);
  bake(FontFamily::Semi, s.definitions.semi.empty() ? s.definitions.proportional : s.definitions.semi, kSemiSizes);
  bake(FontFamily::Bold, s.definitions.bold.empty() ? s.definitions.proportional : s.definitions.bold, kBoldSizes);
  atlas.Build();
  ImGui::GetIO().FontDefault = font(FontFamily::Regular, 13.0f).face;
  s.fonts_dirty = false;
  s.baked_scale = pixel_scale;
  return true;
}

Font Core::font(FontFamily family, float size) const {
  auto it = state_->faces.find(family);
  if (it == state_->faces.end() || it->second.empty()) return {ImGui::GetFont(), size};
  for (const auto& [baked, face] : it->second) {
    if (baked >= size) return {face, size};
  }
  return {it->second.back().second, size};
}

// -- input and repaints --------------------------------------------------------

void Core::push_input(const InputEvent& event) {
  state_->input.push_back(event);
  platform_.wake();
}

void Core::request_close() {
  state_->close_from_system = true;
  platform_.wake();
}

std::optional<double> Core::next_frame_time() const {
  const State& s = *state_;
  std::lock_guard lock(s.repaint->mutex);
  if (!s.input.empty() || s.close_from_system || s.close_from_frame || s.repaint->now) return s.platform.now();
  return s.repaint->at;
}

bool Core::frame_due(double now) const {
  const std::optional<double> when = next_frame_time();
  return when && *when <= now;
}

RepaintHandle Core::repaint_handle() const { return RepaintHandle(state_->repaint); }

double Core::time() const { return state_->platform.now(); }

std::vector<AccessRecord> Core::access_records() const {
  const std::shared_ptr<const AccessSnapshot> snapshot = state_->bridge->snapshot();
  return snapshot ? snapshot->records : std::vector<AccessRecord>{};
}

std::shared_ptr<AccessBridge> Core::access_bridge() const { return state_->bridge; }

// -- the accessibility layer's door ----------------------------------------------

std::shared_ptr<const AccessSnapshot> AccessBridge::snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

bool AccessBridge::post_invoke(AreaId id) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    invokes_.push_back(id);
  }
  repaint_.repaint();
  return true;
}

bool AccessBridge::post_focus(AreaId id) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    focus_ = id;
  }
  repaint_.repaint();
  return true;
}

AccessBridge::Requests AccessBridge::take_requests(bool take_invoke) {
  std::lock_guard lock(mutex_);
  Requests requests;
  if (take_invoke && !invokes_.empty()) {
    requests.invoke = invokes_.front();
    invokes_.pop_front();
  }
  requests.more = !invokes_.empty();
  requests.focus = focus_;
  focus_.reset();
  return requests;
}

void AccessBridge::publish(std::shared_ptr<const AccessSnapshot> snapshot) {
  std::lock_guard lock(mutex_);
  if (!closed_) snapshot_ = std::move(snapshot);
}

void AccessBridge::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  snapshot_.reset();
  invokes_.clear();
  focus_.reset();
}

// -- the frame -----------------------------------------------------------------

namespace {

// Feeds the queued input into Dear ImGui up to the second change of one
// mouse button: that change and everything after it wait for the next frame,
// so a press and a release between two frames are two frames.
void feed_input(Core::State& s) {
  ImGuiIO& io = ImGui::GetIO();
  bool changed[5] = {};
  std::vector<int> tabs;
  bool activation = false;
  while (!s.input.empty()) {
    const InputEvent& e = s.input.front();
    if (e.kind == InputEvent::Kind::Button) {
      if (e.button < 0 || e.button >= 5) {
        s.input.pop_front();
        continue;
      }
      if (changed[e.button]) break;
      if (io.MouseDown[e.button] != e.down) {
        changed[e.button] = true;
        io.MouseDown[e.button] = e.down;
        if (e.button == 0) (e.down ? s.primary_went_down : s.primary_went_up) = true;
      }
    } else if (e.kind == InputEvent::Kind::FocusLost) {
      // Every held button is let go; wait when one of them already changed.
      bool wait = false;
      for (int b = 0; b < 5; ++b) wait = wait || (io.MouseDown[b] && changed[b]);
      if (wait) break;
      for (int b = 0; b < 5; ++b) {
        if (!io.MouseDown[b]) continue;
        io.MouseDown[b] = false;
        changed[b] = true;
        if (b == 0) s.primary_went_up = true;
      }
    } else if (e.kind == InputEvent::Kind::PointerMove) {
      io.MousePos = e.position;
    } else if (e.kind == InputEvent::Kind::PointerLeave) {
      io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    } else if (e.kind == InputEvent::Kind::Wheel) {
      io.MouseWheel += e.wheel.y;
      io.MouseWheelH += e.wheel.x;
    } else if (e.kind == InputEvent::Kind::Key && e.down) {
      switch (e.key) {
        case Key::Escape: ++s.escape_presses; break;
        case Key::Tab: tabs.push_back(e.shift ? -1 : 1); break;
        case Key::Enter:
        case Key::Space: activation = activation || !e.repeat; break;
        case Key::Other: break;
      }
    }
    s.input.pop_front();
  }
  if (!s.input.empty()) s.request_repaint();

  // Focus moves along the last frame's chain of click areas.
  for (int step : tabs) {
    const std::vector<AreaId>& chain = s.last_focus_chain;
    if (chain.empty()) break;
    const auto at = std::find(chain.begin(), chain.end(), s.focused);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(chain.size());
    std::ptrdiff_t index;
    if (at == chain.end()) {
      index = step > 0 ? 0 : n - 1;
    } else {
      index = ((at - chain.begin()) + step + n) % n;
    }
    s.focused = chain[static_cast<size_t>(index)];
  }
  if (activation && s.focused != 0 &&
      std::find(s.last_focus_chain.begin(), s.last_focus_chain.end(), s.focused) != s.last_focus_chain.end()) {
    s.activate = s.focused;
  }
}

// The last frame's topmost area under the pointer; none while Dear ImGui's
// own items (scroll bars) hold or are under the pointer. A press on a place
// where Dear ImGui has no item of its own makes the window's move identity
// active even though no window moves; that one does not count.
AreaId topmost_area(const Core::State& s) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImVec2 p = g.IO.MousePos;
  if (!ImGui::IsMousePosValid(&p)) return 0;
  const bool window_move = g.ActiveIdWindow && g.ActiveId == g.ActiveIdWindow->MoveId;
  if ((g.ActiveId != 0 && !window_move) || g.HoveredIdPreviousFrame != 0) return 0;
  for (auto it = s.last_areas.rbegin(); it != s.last_areas.rend(); ++it) {
    if (it->visible.contains(p)) return it->id;
  }
  return 0;
}

// What the accessibility layer asked for since the last frame: a focus move
// to an area of the last frame's focus chain, and one click of a click area
// of the last frame per frame (the keyboard's activation goes first; the
// other clicks wait for frames of their own, so none is lost).
void apply_access_requests(Core::State& s) {
  const AccessBridge::Requests requests = s.bridge->take_requests(s.activate == 0);
  if (requests.focus &&
      std::find(s.last_focus_chain.begin(), s.last_focus_chain.end(), *requests.focus) != s.last_focus_chain.end()) {
    s.focused = *requests.focus;
  }
  if (requests.invoke) {
    const auto area = std::find_if(s.last_areas.begin(), s.last_areas.end(),
                                   [&](const AreaRecord& a) { return a.id == *requests.invoke; });
    if (area != s.last_areas.end() && area->sense == Sense::Click) s.activate = area->id;
  }
  if (requests.more) s.request_repaint();
}

// The frame's records for the accessibility layer, with the counters moved
// on where the focus or the set of areas changed.
void publish_access(Core::State& s, float pixel_scale) {
  auto snapshot = std::make_shared<AccessSnapshot>();
  snapshot->records = std::move(s.access);
  s.access.clear();
  snapshot->focused = s.focused;
  snapshot->pixel_scale = pixel_scale;
  const AccessSnapshot* previous = s.published.get();
  snapshot->focus_version = previous ? previous->focus_version : 0;
  snapshot->structure_version = previous ? previous->structure_version : 0;
  if (previous ? previous->focused != snapshot->focused : snapshot->focused != 0) ++snapshot->focus_version;
  const auto same_area = [](const AccessRecord& a, const AccessRecord& b) { return a.id == b.id; };
  const bool same_areas = previous ? std::equal(previous->records.begin(), previous->records.end(),
                                                snapshot->records.begin(), snapshot->records.end(), same_area)
                                   : snapshot->records.empty();
  if (!same_areas) ++snapshot->structure_version;
  s.published = snapshot;
  s.bridge->publish(std::move(snapshot));
}

}  // namespace

WindowCommands Core::run_frame(App& app, ImVec2 logical_size) {
  State& s = *state_;
  ImGui::SetCurrentContext(s.context);
  if (!ImGui::GetIO().Fonts->IsBuilt()) build_fonts(platform_.pixel_scale());
  ImGuiIO& io = ImGui::GetIO();

  ++s.frame_number;
  s.time = platform_.now();
  io.DeltaTime = s.previous_time < 0 ? 1.0f / 60.0f : static_cast<float>(std::max(s.time - s.previous_time, 1e-6));
  s.previous_time = s.time;
  {
    std::lock_guard lock(s.repaint->mutex);
    s.repaint->now = false;
    if (s.repaint->at && *s.repaint->at <= s.time) s.repaint->at.reset();
  }

  s.escape_presses = 0;
  s.activate = 0;
  s.primary_went_down = s.primary_went_up = false;
  s.commands = {};
  s.cancel_close = false;
  s.close_requested = s.close_from_system || s.close_from_frame;
  s.close_from_system = s.close_from_frame = false;
  feed_input(s);

  io.DisplaySize = ImVec2(std::max(logical_size.x, 1.0f), std::max(logical_size.y, 1.0f));
  const float scale = platform_.pixel_scale();
  io.DisplayFramebufferScale = ImVec2(scale, scale);

  s.topmost = topmost_area(s);
  if (s.primary_went_down) {
    s.pressed = s.topmost;
    s.focused = 0;  // the pointer takes over from the keyboard
  }
  s.released_on = 0;
  if (s.primary_went_up) {
    s.released_on = s.pressed != 0 && s.topmost == s.pressed ? s.pressed : 0;
  }
  apply_access_requests(s);

  s.areas.clear();
  s.focus_chain.clear();
  s.access.clear();

  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  constexpr ImGuiWindowFlags kRootFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground |
                                          ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing;
  ImGui::Begin("##window", nullptr, kRootFlags);
  Ui ui(*this);
  app.update(ui);
  ImGui::End();
  ImGui::Render();

  if (s.primary_went_up) s.pressed = 0;
  if (std::find(s.focus_chain.begin(), s.focus_chain.end(), s.focused) == s.focus_chain.end()) s.focused = 0;
  s.last_areas.swap(s.areas);
  s.last_focus_chain.swap(s.focus_chain);
  publish_access(s, scale);
  s.commands.close = s.close_requested && !s.cancel_close;
  return s.commands;
}

// -- Ui ------------------------------------------------------------------------

Rect Ui::window_rect() const {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  return {0, 0, size.x, size.y};
}

double Ui::time() const { return core_.state().time; }
float Ui::frame_dt() const { return ImGui::GetIO().DeltaTime; }
int Ui::escape_presses() const { return core_.state().escape_presses; }
bool Ui::close_requested() const { return core_.state().close_requested; }

ImDrawList& Ui::painter() { return *ImGui::GetWindowDrawList(); }

Font Ui::font(FontFamily family, float size) const { return core_.font(family, size); }

void Ui::paint_texture(const Texture& texture, const Rect& rect) {
  if (!texture.id || rect.empty()) return;
  ImDrawList& dl = painter();
  const ImDrawCallback premultiplied = core_.platform().premultiplied_blending();
  if (premultiplied) dl.AddCallback(premultiplied, nullptr);
  dl.AddImage(texture.id, rect.min(), rect.max());
  if (premultiplied) dl.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

AreaId Ui::id_of(std::string_view text) const {
  return ImGui::GetID(text.data(), text.data() + text.size());
}

AreaId Ui::id_of(std::string_view text, int index) const {
  ImGui::PushID(text.data(), text.data() + text.size());
  const AreaId id = ImGui::GetCurrentWindow()->GetID(index);
  ImGui::PopID();
  return id;
}

Response Ui::interact(const Rect& rect, AreaId id, Sense sense) {
  Core::State& s = core_.state();
  const ImDrawList& dl = *ImGui::GetWindowDrawList();
  const Rect clip{dl.GetClipRectMin().x, dl.GetClipRectMin().y, dl.GetClipRectMax().x, dl.GetClipRectMax().y};
  const Rect visible = intersect(rect, clip);
  s.areas.push_back({id, visible, sense});
  if (sense == Sense::Click && !visible.empty()) s.focus_chain.push_back(id);

  Response r;
  r.id = id;
  r.rect = rect;
  const ImVec2 pointer = ImGui::GetIO().MousePos;
  r.hovered = s.topmost == id && visible.contains(pointer) && (s.pressed == 0 || s.pressed == id);
  r.pressed = s.pressed == id && ImGui::GetIO().MouseDown[0];
  if (sense != Sense::Hover) {
    r.clicked = s.released_on == id || (sense == Sense::Click && s.activate == id);
    r.drag_started = sense == Sense::Drag && s.primary_went_down && s.pressed == id;
  }
  r.has_focus = sense == Sense::Click && s.focused == id;
  return r;
}

void Ui::describe(const Response& response, AccessRole role, std::string_view name, std::string_view help) {
  Core::State& s = core_.state();
  // One element per identity: the first description of an area counts.
  for (const AccessRecord& r : s.access) {
    if (r.id == response.id) return;
  }
  const AreaRecord* area = s.last_area(response.id);
  AccessRecord record;
  record.id = response.id;
  record.role = role;
  record.name = std::string(name);
  record.help = std::string(help);
  record.rect = response.rect;
  if (area && !area->visible.empty()) record.visible = area->visible;
  // What the keyboard can reach: a click area that can be seen.
  record.focusable = area && area->sense == Sense::Click && !area->visible.empty();
  record.focused = response.has_focus;
  s.access.push_back(std::move(record));
}

void Ui::set_cursor(Cursor cursor) {
  ImGuiMouseCursor c = ImGuiMouseCursor_Arrow;
  switch (cursor) {
    case Cursor::Arrow: c = ImGuiMouseCursor_Arrow; break;
    case Cursor::PointingHand: c = ImGuiMouseCursor_Hand; break;
    case Cursor::ResizeVertical: c = ImGuiMouseCursor_ResizeNS; break;
    case Cursor::ResizeHorizontal: c = ImGuiMouseCursor_ResizeEW; break;
    case Cursor::ResizeNeSw: c = ImGuiMouseCursor_ResizeNESW; break;
    case Cursor::ResizeNwSe: c = ImGuiMouseCursor_ResizeNWSE; break;
  }
  ImGui::SetMouseCursor(c);
}

void Ui::tooltip(std::string_view text, float size) {
  const Font f = font(FontFamily::Regular, size);
  ImGui::BeginTooltip();
  ImGui::PushFont(f.face);
  ImGui::SetWindowFontScale(f.size / f.face->FontSize);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopFont();
  ImGui::EndTooltip();
}

float Ui::animate_bool(AreaId id, bool value) { return animate_bool_with_time(id, value, kAnimationTime); }

float Ui::animate_bool_with_time(AreaId id, bool value, float seconds) {
  Core::State& s = core_.state();
  const float target = value ? 1.0f : 0.0f;
  auto [it, fresh] = s.animations.try_emplace(id);
  Animation& a = it->second;
  if (fresh) {
    a.value = target;  // a new identity starts where it is
  } else if (a.frame != s.frame_number && a.value != target) {
    const float step = seconds > 0 ? ImGui::GetIO().DeltaTime / seconds : 1.0f;
    a.value = target > a.value ? std::min(target, a.value + step) : std::max(target, a.value - step);
  }
  a.frame = s.frame_number;
  if (a.value != target) s.request_repaint();
  return a.value;
}

bool Ui::begin_child(std::string_view id, const Rect& rect) {
  ImGui::SetCursorScreenPos(rect.min());
  constexpr ImGuiWindowFlags kFlags =
      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground;
  return ImGui::BeginChild(id_of(id), ImVec2(std::max(rect.width(), 1.0f), std::max(rect.height(), 1.0f)), false,
                           kFlags);
}

void Ui::end_child() { ImGui::EndChild(); }

bool Ui::begin_scroll_area(AreaId id, const Rect& rect) {
  ImGui::SetCursorScreenPos(rect.min());
  return ImGui::BeginChild(id, ImVec2(std::max(rect.width(), 1.0f), std::max(rect.height(), 1.0f)), false,
                           ImGuiWindowFlags_NoBackground);
}

void Ui::end_scroll_area() { ImGui::EndChild(); }

Rect Ui::allocate(float width, float height) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(std::max(width, 0.0f), std::max(height, 0.0f)));
  return {at.x, at.y, at.x + std::max(width, 0.0f), at.y + std::max(height, 0.0f)};
}

float Ui::content_width() const { return ImGui::GetContentRegionAvail().x; }

ImVec2 Ui::cursor() const { return ImGui::GetCursorScreenPos(); }

bool Ui::is_visible(const Rect& rect) const { return ImGui::IsRectVisible(rect.min(), rect.max()); }

void Ui::repaint() { core_.state().request_repaint(); }

void Ui::repaint_after(double seconds) { core_.repaint_handle().repaint_after(seconds); }

RepaintHandle Ui::repaint_handle() const { return core_.repaint_handle(); }

void Ui::start_drag() { core_.state().commands.start_drag = true; }
void Ui::begin_resize(ResizeDirection direction) { core_.state().commands.begin_resize = direction; }
void Ui::minimise() { core_.state().commands.minimise = true; }

void Ui::close() {
  // Decided by the next frame, like a close asked for by the system.
  core_.state().close_from_frame = true;
  core_.state().request_repaint();
}

void Ui::cancel_close() { core_.state().cancel_close = true; }

bool Ui::round_window_corners() { return core_.platform().round_window_corners(); }

bool Ui::copy_text(std::string_view text) { return core_.platform().set_clipboard_text(text); }

// -- Toolkit ---------------------------------------------------------------------

void Toolkit::install_fonts(FontDefinitions definitions) { core_.install_fonts(std::move(definitions)); }

Texture Toolkit::upload_texture(std::string_view /*name*/, int width, int height, std::span<const uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return {};
  }
  return core_.platform().create_texture(width, height, rgba);
}

RepaintHandle Toolkit::repaint_handle() const { return core_.repaint_handle(); }

double Toolkit::time() const { return core_.time(); }

ImGuiStyle& Toolkit::style() { return core_.imgui_context()->Style; }

}  // namespace zv::gui

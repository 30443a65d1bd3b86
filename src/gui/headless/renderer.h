// The headless twin's renderer: Dear ImGui's own OpenGL 3 back end on Mesa's
// software rasteriser (llvmpipe), through EGL's surfaceless platform, so no
// display or X server is needed. It draws a frame's draw data into a
// framebuffer of the window's pixel size and reads the pixels back.
//
// The GL context is made only when the first picture is asked for (creating
// it costs a fifth of a second), so tests that only drive frames never need
// it. Until then textures are kept as pixels under ids of the twin's own;
// the draw data is given GL's texture names only while it is drawn.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zv::gui {

// Pixels of a picture: RGBA, 8 bits per channel, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  // The pixel at (x, y): its four channels as 0xRRGGBBAA.
  uint32_t pixel(int x, int y) const;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // A texture of premultiplied RGBA pixels (width × height × 4 bytes),
  // sampled linearly with clamped edges and no mipmaps.
  ImTextureID add_texture(int width, int height, std::span<const uint8_t> rgba);
  // The id the font atlas is drawn under; the atlas's pixels are taken again
  // at the next picture after `atlas_changed`.
  ImTextureID atlas_id() const;
  void atlas_changed() { atlas_dirty_ = true; }

  // Draws the draw data of `context` (its last frame) and reads the pixels
  // back; false with the reason in `error` when there is no GL.
  bool render(ImGuiContext* context, Image& out, std::string& error);

  // Releases the GL objects and the back end's state in `context` (before
  // the context is destroyed).
  void shut_down(ImGuiContext* context);

  // The draw-list callback that switches to premultiplied blending until
  // the next ImDrawCallback_ResetRenderState.
  static ImDrawCallback premultiplied_blending();

 private:
  struct Gl;
  struct Pending {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
  };
  bool make_current(ImGuiContext* context, std::string& error);
  void upload_pending();
  void upload_atlas(ImGuiContext* context);

  std::unique_ptr<Gl> gl_;
  std::string failure_;  // why GL could not be had, once that is known
  uintptr_t next_id_ = 1;
  std::map<uintptr_t, Pending> pending_;  // textures not yet on the GL side
  std::map<uintptr_t, unsigned> names_;   // twin id -> GL texture name
  bool atlas_dirty_ = true;
};

}  // namespace zv::gui

// The window's Direct3D 12 renderer: the adapter chosen by the start options'
// rule, the device, its queue, a flip-model swap chain on the window, Dear
// ImGui's DX12 backend, the application's textures, and a device that is
// lost after the start recreated in place.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/shell.h"

namespace zv::gui::win32 {

class Renderer {
 public:
  explicit Renderer(std::shared_ptr<const AdapterChooser> chooser);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Creates the device and a swap chain of the given pixel size on the
  // window, and the backend in the current Dear ImGui context; the error's
  // description otherwise (everything made so far released).
  std::optional<std::string> create(HWND window, UINT width, UINT height);

  // The font atlas was rebuilt: its texture is made again before the next
  // frame.
  void fonts_changed();
  // Before Dear ImGui's frame: the backend's device objects (the font
  // texture among them) exist after this.
  void new_frame();
  // Draws the frame's draw data over the clear colour and presents it. A
  // lost device is made again here; until that works nothing is drawn and
  // `lost()` holds.
  void render(ImDrawData* draw_data);
  // The window's client area changed size (pixels).
  void resize(UINT width, UINT height);
  bool lost() const { return lost_; }

  // A premultiplied RGBA texture; empty when it cannot be made.
  Texture create_texture(int width, int height, std::span<const uint8_t> rgba);

  // Lets go of the device and everything made on it and makes them again
  // (what a lost device gets): the application's textures come back in their
  // slots under the identities it holds. False, and `lost()`, when no device
  // can be made now.
  bool recreate_device();
  // How often the device was made again.
  int recoveries() const { return recoveries_; }
  // Presents so far (for the first frame's arrival).
  uint64_t presents() const { return presents_; }

  struct Device;

 private:
  std::optional<std::string> create_device();
  void release_device();
  void remap_textures(ImDrawData* draw_data) const;

  std::shared_ptr<const AdapterChooser> chooser_;
  HWND window_ = nullptr;
  UINT width_ = 0, height_ = 0;
  std::unique_ptr<Device> device_;
  bool backend_ = false;  // Dear ImGui's backend is initialised
  bool lost_ = false;
  int recoveries_ = 0;
  uint64_t presents_ = 0;

  // The application's textures, kept so that a new device gets them again.
  // The identity the application holds is the first one a texture had.
  struct TextureCopy {
    ImTextureID given = nullptr;
    ImTextureID current = nullptr;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
  };
  std::vector<TextureCopy> textures_;
};

}  // namespace zv::gui::win32

#include "gui/headless/renderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace zv::gui {

namespace {

std::string egl_error(const char* what) {
  char text[96];
  std::snprintf(text, sizeof text, "%s (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
  return text;
}

bool has_extension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
    if ((at == list || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
  }
  return false;
}

// One display for the process: Mesa's surfaceless platform, which renders
// with no window system at all. Initialised on first use, never terminated
// (contexts of other windows may still live on it).
struct Display {
  EGLDisplay display = EGL_NO_DISPLAY;
  std::string error;
};

const Display& surfaceless_display() {
  static const Display shared = [] {
    Display d;
    if (!has_extension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
      d.error = "EGL offers no surfaceless platform (Mesa's EGL driver, libegl-mesa0, is missing)";
      return d;
    }
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      d.error = egl_error("EGL's surfaceless display cannot be initialised");
      return d;
    }
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!has_extension(extensions, "EGL_KHR_surfaceless_context") ||
        !has_extension(extensions, "EGL_KHR_no_config_context")) {
      d.error = "EGL's surfaceless display cannot make a context without a surface";
      return d;
    }
    d.display = display;
    return d;
  }();
  return shared;
}

void premultiplied(const ImDrawList*, const ImDrawCmd*) {
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

GLuint new_texture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return name;
}

// Makes a context current for the length of a call and puts the previous
// one back.
class ImGuiScope {
 public:
  explicit ImGuiScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ImGuiScope() { ImGui::SetCurrentContext(previous_); }
  ImGuiScope(const ImGuiScope&) = delete;
  ImGuiScope& operator=(const ImGuiScope&) = delete;

 private:
  ImGuiContext* previous_;
};

}  // namespace

uint32_t Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

struct GlRenderer::Gl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint framebuffer = 0;
  GLuint colour = 0;  // the framebuffer's colour renderbuffer
  int width = 0, height = 0;
  GLuint atlas = 0;
};

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  // Without shut_down (the window's Dear ImGui context already gone) only
  // the GL context itself is released.
  if (!gl_) return;
  eglMakeCurrent(gl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(gl_->display, gl_->context);
}

ImTextureID GlRenderer::add_texture(int width, int height, std::span<const uint8_t> rgba) {
  const uintptr_t id = ++next_id_;  // 1 is the atlas
  pending_[id] = {width, height, std::vector<uint8_t>(rgba.begin(), rgba.end())};
  return reinterpret_cast<ImTextureID>(id);
}

ImTextureID GlRenderer::atlas_id() const { return reinterpret_cast<ImTextureID>(uintptr_t{1}); }

ImDrawCallback GlRenderer::premultiplied_blending() { return &premultiplied; }

bool GlRenderer::make_current(ImGuiContext* context, std::string& error) {
  if (!failure_.empty()) {
    error = failure_;
    return false;
  }
  if (gl_) {
    if (eglMakeCurrent(gl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl_->context)) return true;
    error = egl_error("the GL context cannot be made current");
    return false;
  }
  const Display& display = surfaceless_display();
  if (display.display == EGL_NO_DISPLAY) {
    error = failure_ = display.error;
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = failure_ = egl_error("EGL cannot bind desktop OpenGL");
    return false;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext egl_context = eglCreateContext(display.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (egl_context == EGL_NO_CONTEXT) {
    error = failure_ = egl_error("EGL cannot create an OpenGL 3.3 context");
    return false;
  }
  if (!eglMakeCurrent(display.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_context)) {
    error = failure_ = egl_error("the GL context cannot be made current");
    eglDestroyContext(display.display, egl_context);
    return false;
  }
  gl_ = std::make_unique<Gl>();
  gl_->display = display.display;
  gl_->context = egl_context;

  ImGuiScope scope(context);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  // The back end makes a font texture of its own while it sets up, from
  // io.Fonts; ours is uploaded by upload_atlas from the atlas's one-channel
  // pixels, so it is given a small stand-in atlas meanwhile and its texture
  // is dropped at once.
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* fonts = io.Fonts;
  ImFontAtlas stand_in;
  io.Fonts = &stand_in;
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  io.Fonts = fonts;
  return true;
}

void GlRenderer::upload_pending() {
  for (auto& [id, texture] : pending_) {
    const GLuint name = new_texture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.rgba.data());
    names_[id] = name;
  }
  pending_.clear();
}

void GlRenderer::upload_atlas(ImGuiContext* context) {
  ImGuiScope scope(context);
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  if (!atlas.IsBuilt()) return;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  if (gl_->atlas) glDeleteTextures(1, &gl_->atlas);
  // One channel of coverage, read as white with that alpha: the same
  // samples as the back end's RGBA upload, with a quarter of the memory.
  gl_->atlas = new_texture();
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  names_[reinterpret_cast<uintptr_t>(atlas_id())] = gl_->atlas;
  atlas_dirty_ = false;
}

bool GlRenderer::render(ImGuiContext* context, Image& out, std::string& error) {
  ImGuiScope scope(context);
  ImDrawData* data = ImGui::GetDrawData();
  if (!data || !data->Valid) {
    error = "no frame has been run yet";
    return false;
  }
  if (!make_current(context, error)) return false;
  upload_pending();
  if (atlas_dirty_) upload_atlas(context);

  // The back end's own size rule, so that its viewport and ours agree.
  const int width = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
  const int height = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
  if (width <= 0 || height <= 0) {
    error = "the window has no pixels";
    return false;
  }
  Gl& gl = *gl_;
  if (!gl.framebuffer) glGenFramebuffers(1, &gl.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
  if (gl.width != width || gl.height != height) {
    if (gl.colour) glDeleteRenderbuffers(1, &gl.colour);
    glGenRenderbuffers(1, &gl.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, gl.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.colour);
    gl.width = width;
    gl.height = height;
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the framebuffer of the window's size cannot be made";
    gl.width = gl.height = 0;
    return false;
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  // The draw lists name textures by the twin's ids: GL's names while they
  // are drawn, the twin's again afterwards (the same frame may be drawn
  // twice).
  std::vector<std::pair<ImDrawCmd*, ImTextureID>> renamed;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    ImVector<ImDrawCmd>& commands = data->CmdLists[l]->CmdBuffer;
    for (ImDrawCmd& command : commands) {
      if (command.UserCallback) continue;
      auto name = names_.find(reinterpret_cast<uintptr_t>(command.TextureId));
      if (name == names_.end()) continue;
      renamed.emplace_back(&command, command.TextureId);
      command.TextureId = reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(name->second));
    }
  }
  ImGui_ImplOpenGL3_RenderDrawData(data);
  for (auto& [command, id] : renamed) command->TextureId = id;

  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL's rows run bottom to top; the window is opaque, whatever the
  // framebuffer's alpha gathered.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> line(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* top = &out.rgba[static_cast<size_t>(y) * row];
    uint8_t* bottom = &out.rgba[static_cast<size_t>(height - 1 - y) * row];
    std::memcpy(line.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, line.data(), row);
  }
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

void GlRenderer::shut_down(ImGuiContext* context) {
  if (!gl_) return;
  std::string ignored;
  if (make_current(context, ignored)) {
    ImGuiScope scope(context);
    for (auto& [id, name] : names_) glDeleteTextures(1, &name);
    if (gl_->colour) glDeleteRenderbuffers(1, &gl_->colour);
    if (gl_->framebuffer) glDeleteFramebuffers(1, &gl_->framebuffer);
    ImGui_ImplOpenGL3_Shutdown();
  }
  names_.clear();
  eglMakeCurrent(gl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(gl_->display, gl_->context);
  gl_.reset();
}

}  // namespace zv::gui

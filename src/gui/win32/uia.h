// The window's UI Automation provider: what screen readers see of the window.
//
// The window is the root fragment, and every area that the last frame
// described is one of its children (a button, or a text), with its label as
// name, its longer text as help, its rectangle in screen pixels, its keyboard
// focus, and for buttons the Invoke pattern. The tree is the portable one of
// gui/access_tree.h; the objects here only translate it into the provider
// interfaces. UI Automation calls them on threads of its own: they read the
// last frame's snapshot under the bridge's lock and hand invocations and
// focus moves to the window thread, which applies them in its next frame.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "gui/access_tree.h"
#include "gui/shell.h"
#include "gui/win32/uia_api.h"

namespace zv::gui::win32 {

// The provider of one window, owned by its shell (window thread).
class AccessProvider {
 public:
  AccessProvider(HWND window, std::shared_ptr<AccessBridge> bridge, std::string name);
  ~AccessProvider();
  AccessProvider(const AccessProvider&) = delete;
  AccessProvider& operator=(const AccessProvider&) = delete;

  // WM_GETOBJECT: the answer when UI Automation asks for the window's
  // provider; nothing for another object id (the system's default answers).
  std::optional<LRESULT> get_object(WPARAM wparam, LPARAM lparam);
  // After each frame: the focus-changed event when the keyboard focus moved
  // to another element, the structure-changed event when the set of
  // elements changed.
  void frame_done();
  // WM_DESTROY: UI Automation lets go of the window's provider, and every
  // element answers "not available" from now on.
  void window_destroyed();

  struct Window;
  class Root;

 private:
  std::shared_ptr<Window> window_;
  Root* root_ = nullptr;  // one reference of ours
  AccessWatcher watcher_;
};

}  // namespace zv::gui::win32

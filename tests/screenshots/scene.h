// The screenshot program's scenes: each one sets up the window's state on
// the simulated demo machine, drives the headless twin and takes its
// pictures. A scene lives in a file of its own and adds itself to the table
// with a static SceneEntry:
//
//   void my_view(SceneContext& s) {
//     s.create_app();                  // or s.create(creator)
//     s.window().run_until(...);       // wait for what the view needs
//     s.window().click(...); s.window().frame();
//     s.shoot();                       // or nothing: one picture at the end
//   }
//   const SceneEntry kMyView({"my-view", "what it shows", {1.0f}, &my_view});
//
// The program runs every scene once per theme (light, dark), language (uk,
// en) and pixel scale the scene names, each time on a fresh machine and a
// fresh window. A scene whose application starts worker threads waits until
// they have sent everything (run_until), so that none outlives the machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gui/headless/twin.h"
#include "os/sim/machine.h"
#include "text/language.h"

namespace zv::screenshots {

struct Variant {
  bool dark = false;
  Language language = Language::Ukrainian;
  float pixel_scale = 1.0f;
};

class SceneContext {
 public:
  SceneContext(sim::Machine& machine, gui::HeadlessWindow& window, Variant variant, std::string scene,
               std::string out_dir);

  // The demo machine (the c2r365 scenario with its fonts folder and the
  // variant's theme preference in the current user's registry), installed.
  sim::Machine& machine() { return machine_; }
  // A window of 1000 × 700 points at the variant's pixel scale, not yet
  // created; the language is already set.
  gui::HeadlessWindow& window() { return window_; }
  const Variant& variant() const { return variant_; }

  // Creates an application in the window, or the program's own one
  // (create_app); false with a message on stderr when it fails.
  bool create(const gui::AppCreator& creator);
  bool create_app();

  // Writes the last frame as build/screenshots/<scene>[-<part>]-<light|dark>-
  // <uk|en>[@<scale>x].png; false with a message on stderr when it cannot.
  bool shoot(std::string_view part = {});
  int shots() const { return shots_; }
  bool failed() const { return failed_; }

 private:
  sim::Machine& machine_;
  gui::HeadlessWindow& window_;
  Variant variant_;
  std::string scene_;
  std::string out_dir_;
  int shots_ = 0;
  bool failed_ = false;
};

struct Scene {
  std::string_view name;
  std::string_view about;
  std::vector<float> pixel_scales{1.0f};
  void (*run)(SceneContext&) = nullptr;
};

// Adds a scene to the table.
struct SceneEntry {
  explicit SceneEntry(Scene scene);
};

// Every scene, in the order of their names.
std::vector<Scene> all_scenes();

}  // namespace zv::screenshots

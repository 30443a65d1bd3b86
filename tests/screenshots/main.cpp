// Writes PNG pictures of the window, as the headless twin draws it, for
// every scene in both themes and both languages on the simulated demo
// machine: screenshots [--list] [--out folder] [scene...]; the folder is
// build/screenshots unless given.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/app.h"
#include "scene.h"
#include "scenario.h"
#include "windows_fonts.h"
#include "worker_threads.h"

namespace zv::screenshots {

namespace {

std::vector<Scene>& table() {
  static std::vector<Scene> scenes;
  return scenes;
}

std::string scale_suffix(float scale) {
  if (scale == 1.0f) return {};
  char text[16];
  std::snprintf(text, sizeof text, "@%gx", static_cast<double>(scale));
  return text;
}

// The demo machine: the Click-to-Run scenario, its fonts folder, and the
// current user's app theme preference.
void demo_machine(sim::Machine& machine, bool dark) {
  testing::load_scenario(machine, "c2r365");
  testing::add_windows_fonts(machine);
  machine.set_dword(sim::Root::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                    "AppsUseLightTheme", dark ? 0 : 1);
}

}  // namespace

SceneEntry::SceneEntry(Scene scene) { table().push_back(scene); }

std::vector<Scene> all_scenes() {
  std::vector<Scene> scenes = table();
  std::sort(scenes.begin(), scenes.end(), [](const Scene& a, const Scene& b) { return a.name < b.name; });
  return scenes;
}

SceneContext::SceneContext(sim::Machine& machine, gui::HeadlessWindow& window, Variant variant, std::string scene,
                           std::string out_dir)
    : machine_(machine), window_(window), variant_(variant), scene_(std::move(scene)), out_dir_(std::move(out_dir)) {}

bool SceneContext::create_app() { return create(gui::create_app); }

bool SceneContext::create(const gui::AppCreator& creator) {
  if (window_.create(creator)) return true;
  std::fprintf(stderr, "%s: the application cannot be created: %s\n", scene_.c_str(), window_.error().c_str());
  failed_ = true;
  return false;
}

bool SceneContext::shoot(std::string_view part) {
  std::string name = scene_;
  if (!part.empty()) name += "-" + std::string(part);
  name += variant_.dark ? "-dark" : "-light";
  name += variant_.language == Language::Ukrainian ? "-uk" : "-en";
  name += scale_suffix(variant_.pixel_scale);
  const std::string path = out_dir_ + "/" + name + ".png";
  ++shots_;
  if (!window_.screenshot(path)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), window_.error().c_str());
    failed_ = true;
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace zv::screenshots

int main(int argc, char** argv) {
  using namespace zv;
  using namespace zv::screenshots;
  std::string out_dir = "build/screenshots";
  std::vector<std::string> wanted;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--list") {
      list = true;
    } else if (arg == "--out" && i + 1 < argc) {
      out_dir = argv[++i];
    } else {
      wanted.push_back(arg);
    }
  }
  const std::vector<Scene> scenes = all_scenes();
  if (list) {
    for (const Scene& scene : scenes) std::printf("%.*s\t%.*s\n", static_cast<int>(scene.name.size()), scene.name.data(),
                                                  static_cast<int>(scene.about.size()), scene.about.data());
    return 0;
  }
  mkdir(out_dir.c_str(), 0755);
  int failures = 0, pictures = 0;
  for (const Scene& scene : scenes) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), scene.name) == wanted.end()) continue;
    for (float scale : scene.pixel_scales) {
      for (bool dark : {false, true}) {
        for (Language language : {Language::Ukrainian, Language::English}) {
          sim::Machine machine;
          demo_machine(machine, dark);
          sim::SimInstall install(machine);
          // The application's worker threads end before the machine goes.
          testing::WorkerThreads threads;
          set_language(language);
          gui::HeadlessWindow window({.width = 1000, .height = 700, .pixel_scale = scale});
          SceneContext context(machine, window, {dark, language, scale}, std::string(scene.name), out_dir);
          scene.run(context);
          if (context.shots() == 0 && !context.failed()) context.shoot();
          failures += context.failed();
          pictures += context.shots();
        }
      }
    }
  }
  std::printf("%d pictures, %d failed\n", pictures, failures);
  return failures == 0 && pictures > 0 ? 0 : 1;
}

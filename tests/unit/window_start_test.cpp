// The window's start: the adapter rule, the start options, and what a failed
// start does (one relaunch with "--software", else the error box), on the
// simulated machine with a stand-in for the shell.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/window_start.h"
#include "gui/art/window_icon.h"
#include "os/process.h"
#include "sim_fixture.h"

namespace zv {
namespace {

using gui::GraphicsAdapter;

const GraphicsAdapter kGpu{"GPU", false};
const GraphicsAdapter kGpu2{"GPU 2", false};
const GraphicsAdapter kCpu{"CPU", true};

TEST(SelectAdapter, GpuFirstSoftwareOnlyWithTheFlagOrAsTheFallback) {
  struct Case {
    const char* name;
    std::vector<GraphicsAdapter> adapters;
    bool software;
    std::optional<size_t> expected;  // absent: the adapter error
  };
  const std::vector<Case> cases = {
      {"GPU then CPU", {kGpu, kCpu}, false, 0},
      {"CPU then GPU", {kCpu, kGpu}, false, 1},
      {"two GPUs: the first", {kGpu, kGpu2, kCpu}, false, 0},
      {"CPU only: the fallback", {kCpu}, false, 0},
      {"the flag with a GPU present", {kGpu, kCpu}, true, 1},
      {"the flag, CPU first", {kCpu, kGpu}, true, 0},
      {"the flag, two CPUs: the first", {kGpu, kCpu, {"CPU 2", true}}, true, 1},
      {"the flag without a CPU", {kGpu, kGpu2}, true, std::nullopt},
      {"none", {}, false, std::nullopt},
      {"none, with the flag", {}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    const gui::AdapterChooser::Choice choice = select_adapter(c.software, c.adapters);
    EXPECT_EQ(choice.index, c.expected) << c.name;
    if (c.expected) {
      EXPECT_TRUE(choice.error.empty()) << c.name;
    } else {
      EXPECT_EQ(choice.error, "DirectX 12: немає адаптера / no adapter") << c.name;
    }
    // The chooser handed to the renderer holds the flag and applies the rule.
    const AdapterSelection chooser(c.software);
    EXPECT_EQ(chooser.choose(c.adapters).index, c.expected) << c.name;
  }
}

TEST(WindowOptions, TheProgramsWindow) {
  for (bool software : {false, true}) {
    const gui::WindowOptions o = window_options(software);
    EXPECT_EQ(o.title, "Zarvelin");
    EXPECT_EQ(o.app_id, "Zarvelin");
    EXPECT_EQ(o.inner_width, 1000.0f);
    EXPECT_EQ(o.inner_height, 700.0f);
    EXPECT_EQ(o.min_inner_width, 900.0f);
    EXPECT_EQ(o.min_inner_height, 640.0f);
    EXPECT_FALSE(o.decorations);
    EXPECT_EQ(o.icon_rgba.data(), window_icon_rgba().data());
    EXPECT_EQ(o.icon_rgba.size(), 65536u);
    const auto* chooser = dynamic_cast<const AdapterSelection*>(o.adapter_chooser.get());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->software(), software);
  }
}

constexpr const char* kOwnPath = "C:\\Zarvelin\\zarvelin.exe";

class WindowStartTest : public testing::SimTest {
 protected:
  WindowStartTest() { m_.add_program(kOwnPath, {}); }

  // The shell's stand-in: records what it was given, and fails with `error`
  // (or runs and closes when it is absent).
  ShellRunner shell(std::optional<std::string> error) {
    return [this, error](const gui::WindowOptions& options, const gui::AppCreator& create) {
      ++runs_;
      given_ = options;
      creator_given_ = static_cast<bool>(create);
      return error;
    };
  }

  void expect_no_box() const { EXPECT_TRUE(m_.message_boxes().empty()); }
  void expect_box(const std::string& text) const {
    ASSERT_EQ(m_.message_boxes().size(), 1u);
    EXPECT_EQ(m_.message_boxes()[0].text, text);
    EXPECT_EQ(m_.message_boxes()[0].caption, "Zarvelin");
    EXPECT_EQ(m_.message_boxes()[0].flags, 0x10u);  // MB_ICONERROR | MB_OK
  }

  int runs_ = 0;
  gui::WindowOptions given_;
  bool creator_given_ = false;
};

TEST_F(WindowStartTest, AClosedWindowEndsWithZeroAndNothingElse) {
  EXPECT_EQ(run_window(false, shell(std::nullopt)), 0);
  EXPECT_EQ(runs_, 1);
  EXPECT_TRUE(creator_given_);
  EXPECT_TRUE(m_.children().empty());
  expect_no_box();
  EXPECT_TRUE(changes().empty());
}

TEST_F(WindowStartTest, TheShellGetsTheOptionsWithTheFlagInItsChooser) {
  for (bool software : {false, true}) {
    run_window(software, shell(std::nullopt));
    EXPECT_EQ(given_.inner_width, 1000.0f);
    ASSERT_TRUE(given_.adapter_chooser);
    EXPECT_EQ(given_.adapter_chooser->choose({kGpu, kCpu}).index, software ? 1u : 0u);
  }
}

TEST_F(WindowStartTest, AFailedStartRelaunchesOnceWithSoftwareAndShowsNoBox) {
  const size_t handles = m_.open_handles();
  EXPECT_EQ(run_window(false, shell("Direct3D 12: the device could not be created (0x887A0004)")), 0);
  ASSERT_EQ(m_.children().size(), 1u);
  const sim::ChildRecord& child = m_.children()[0];
  EXPECT_EQ(child.program, kOwnPath);
  EXPECT_EQ(child.command_line, "\"C:\\Zarvelin\\zarvelin.exe\" --software");
  EXPECT_TRUE(m_.started_with_window(child.pid));
  EXPECT_FALSE(child.stdin_null);
  EXPECT_FALSE(child.output_null);
  EXPECT_EQ(m_.open_handles(), handles) << "the child's handles are released";
  expect_no_box();
}

TEST_F(WindowStartTest, WithTheFlagAFailedStartShowsTheBoxAndNeverRelaunches) {
  EXPECT_EQ(run_window(true, shell("DirectX 12: немає адаптера / no adapter")), 0);
  EXPECT_TRUE(m_.children().empty());
  expect_box("The program window could not be opened.\n\nDirectX 12: немає адаптера / no adapter");
}

TEST_F(WindowStartTest, TheBoxFollowsTheLanguageOfTheMoment) {
  set_language(Language::Ukrainian);
  run_window(true, shell("Segoe UI, Tahoma, Arial: ?"));
  expect_box("Не вдалося відкрити вікно програми.\n\nSegoe UI, Tahoma, Arial: ?");
}

TEST_F(WindowStartTest, ARelaunchThatCannotStartShowsTheBox) {
  struct Case {
    const char* name;
    sim::Fault fault;
  };
  const std::vector<Case> cases = {
      {"the child does not start", {sim::Call::CreateProcess, kOwnPath, sys::err::access_denied}},
      {"the own path cannot be read", {sim::Call::ModuleFileName, "", sys::err::access_denied}},
  };
  for (const Case& c : cases) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    machine.add_program(kOwnPath, {});
    machine.add_fault(c.fault);
    EXPECT_EQ(run_window(false, shell("the window could not be created (os error 1400)")), 0) << c.name;
    EXPECT_TRUE(machine.children().empty()) << c.name;
    ASSERT_EQ(machine.message_boxes().size(), 1u) << c.name;
    EXPECT_EQ(machine.message_boxes()[0].text,
              "The program window could not be opened.\n\nthe window could not be created (os error 1400)")
        << c.name;
  }
}

TEST_F(WindowStartTest, TheOwnPathGoesToTheSystemWholeAndQuoted) {
  // Blanks, and a path longer than the first buffer (MAX_PATH) holds.
  std::string deep = "C:\\Program Files\\Zarvelin Tool";
  while (deep.size() < 700) deep += "\\folder with blanks";
  const std::string own = deep + "\\zarvelin.exe";
  m_.set_self_image(own);
  m_.add_program(own, {});
  run_window(false, shell("boom"));
  ASSERT_EQ(m_.children().size(), 1u);
  EXPECT_EQ(m_.children()[0].program, own);
  EXPECT_EQ(m_.children()[0].command_line, "\"" + own + "\" --software");
  expect_no_box();
}

TEST_F(WindowStartTest, OwnPathAtTheBufferSizes) {
  // 259 units fit the first buffer with its NUL; 260 do not.
  for (size_t length : {24u, 259u, 260u, 261u, 519u, 520u, 5000u, 32000u}) {
    std::string path = "C:\\";
    while (path.size() + 4 < length) path += (path.size() % 50 == 49) ? '\\' : 'a';
    path += ".exe";
    ASSERT_EQ(path.size(), length);
    m_.set_self_image(path);
    EXPECT_EQ(own_executable_path(), path) << length;
  }
}

// Through the program's entry: the flag is compared exactly, and the host's
// shell has no window, so every start there fails.
TEST_F(WindowStartTest, TheFlagAsTypedDecidesTheRelaunch) {
  struct Case {
    const char* command_line;
    bool relaunch;
  };
  const std::vector<Case> cases = {
      {"\"C:\\Zarvelin\\zarvelin.exe\"", true},
      {"\"C:\\Zarvelin\\zarvelin.exe\" --SOFTWARE", true},
      {"\"C:\\Zarvelin\\zarvelin.exe\" -software", true},
      {"\"C:\\Zarvelin\\zarvelin.exe\" --software", false},
      {"\"C:\\Zarvelin\\zarvelin.exe\" /lang en --software /product visio", false},
      {"--software", false},  // the first argument counts too
  };
  for (const Case& c : cases) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    machine.add_program(kOwnPath, {});
    machine.set_command_line(c.command_line);
    EXPECT_EQ(app_main(), 0) << c.command_line;
    EXPECT_EQ(machine.children().size(), c.relaunch ? 1u : 0u) << c.command_line;
    EXPECT_EQ(machine.message_boxes().size(), c.relaunch ? 0u : 1u) << c.command_line;
    if (c.relaunch && !machine.children().empty()) {
      EXPECT_EQ(machine.children()[0].command_line, "\"C:\\Zarvelin\\zarvelin.exe\" --software");
    }
  }
}

}  // namespace
}  // namespace zv

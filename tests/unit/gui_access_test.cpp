// The window's accessibility tree on the headless twin: the described areas
// of the last frame as the root's elements (roles, order, navigation, hit
// tests, runtime ids), invocations and focus moves from other threads applied
// by the next frame, the counters that tell a provider when to raise its
// events, and elements whose areas vanished; then the program's own window,
// whose names follow a language switch while its tiles keep their ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "app_window_fixture.h"
#include "gui/access_tree.h"
#include "gui/app.h"
#include "gui/views/tiles.h"
#include "gui/widgets/widgets.h"
#include "gui_test_app.h"
#include "text/language.h"

namespace zv::gui {
namespace {

using testing::TestWindow;

// The areas of a small view: two buttons, an item row with its whole text as
// help, a drag zone that is not described, and a button lying over the
// first one's right half.
struct Counts {
  int go = 0, stop = 0, over = 0;
};

void small_view(Ui& ui, Counts& counts, const std::string& go_label = "Go") {
  counts.go += click_area(ui, {10, 10, 110, 50}, "go", go_label).clicked;
  counts.stop += click_area(ui, {120, 10, 220, 50}, "stop", "Stop").clicked;
  const Response row = ui.interact({10, 60, 300, 79}, ui.id_of("row"), Sense::Hover);
  ui.describe(row, AccessRole::Text, "folder: C:\\Office", "C:\\Office");
  ui.interact({0, 0, 400, 8}, ui.id_of("drag"), Sense::Drag);
  counts.over += click_area(ui, {60, 10, 110, 50}, "over", "Over").clicked;
}

std::vector<std::string> names(const AccessTree& tree) {
  std::vector<std::string> out;
  for (const AccessRecord& r : tree.elements()) out.push_back(r.name);
  return out;
}

AreaId id_named(const AccessTree& tree, std::string_view name) {
  for (const AccessRecord& r : tree.elements()) {
    if (r.name == name) return r.id;
  }
  ADD_FAILURE() << "no element named " << name;
  return kAccessRoot;
}

TEST(AccessTree, TheRootsElementsAreTheLastFramesDescribedAreasInTheirOrder) {
  TestWindow t({.width = 400, .height = 300, .pixel_scale = 1.5f});
  Counts counts;
  t.frame([&](Ui& ui) { small_view(ui, counts); });
  const AccessTree tree(*t.window.core().access_bridge());
  ASSERT_TRUE(tree.available());
  EXPECT_EQ(names(tree), (std::vector<std::string>{"Go", "Stop", "folder: C:\\Office", "Over"}))
      << "the drag zone is not described, so it is no element";
  EXPECT_EQ(tree.snapshot()->pixel_scale, 1.5f);

  const AccessRecord& go = tree.elements()[0];
  const AccessRecord& row = tree.elements()[2];
  EXPECT_EQ(go.role, AccessRole::Button);
  EXPECT_TRUE(go.focusable);
  EXPECT_EQ(go.rect, (Rect{10, 10, 110, 50}));
  EXPECT_EQ(row.role, AccessRole::Text);
  EXPECT_FALSE(row.focusable);
  EXPECT_EQ(row.help, "C:\\Office");
  EXPECT_EQ(tree.can_invoke(go.id), AccessError::None);
  EXPECT_EQ(tree.can_invoke(row.id), AccessError::NotSupported) << "a text has no click";
  EXPECT_EQ(tree.can_focus(row.id), AccessError::NotSupported);
  EXPECT_EQ(access_runtime_id(go.id), (std::array<int, 2>{3, static_cast<int>(go.id)}));

  // Navigation: the root's children in order; the root's own parent and
  // siblings are the system's.
  const AreaId over = id_named(tree, "Over");
  struct Case {
    AreaId from;
    AccessDirection direction;
    std::optional<AreaId> to;
  };
  const Case cases[] = {
      {kAccessRoot, AccessDirection::FirstChild, go.id},
      {kAccessRoot, AccessDirection::LastChild, over},
      {kAccessRoot, AccessDirection::Parent, std::nullopt},
      {kAccessRoot, AccessDirection::NextSibling, std::nullopt},
      {go.id, AccessDirection::Parent, kAccessRoot},
      {go.id, AccessDirection::PreviousSibling, std::nullopt},
      {go.id, AccessDirection::NextSibling, id_named(tree, "Stop")},
      {row.id, AccessDirection::PreviousSibling, id_named(tree, "Stop")},
      {over, AccessDirection::NextSibling, std::nullopt},
      {row.id, AccessDirection::FirstChild, std::nullopt},
  };
  for (const Case& c : cases) {
    const AccessFound found = tree.navigate(c.from, c.direction);
    EXPECT_EQ(found.error, AccessError::None);
    EXPECT_EQ(found.element, c.to) << "from " << c.from << " in direction " << static_cast<int>(c.direction);
  }

  // Hit tests: the later of two overlapping areas lies on top.
  EXPECT_EQ(tree.element_at(30, 30).element, go.id);
  EXPECT_EQ(tree.element_at(80, 30).element, over);
  EXPECT_EQ(tree.element_at(115, 30).element, std::nullopt) << "between the buttons lies the window";
  EXPECT_EQ(tree.element_at(20, 70).element, row.id);
}

TEST(AccessTree, OneIdentityIsOneElementNamedByItsFirstDescription) {
  TestWindow t({.width = 400, .height = 300});
  t.frame([&](Ui& ui) {
    const Response area = click_area(ui, {10, 10, 110, 50}, "go", "Go");
    ui.describe(area, AccessRole::Text, "Go again");
  });
  const AccessTree tree(*t.window.core().access_bridge());
  ASSERT_EQ(names(tree), std::vector<std::string>{"Go"}) << "runtime ids must not repeat";
  EXPECT_EQ(tree.elements()[0].role, AccessRole::Button);
}

TEST(AccessTree, AnAreaScrolledOutOfSightStaysAnElementButIsNotHitAndTakesNoFocus) {
  TestWindow t({.width = 400, .height = 300});
  int clicks = 0;
  const auto frame = [&](Ui& ui) {
    if (ui.begin_scroll_area(ui.id_of("list"), {0, 0, 400, 100})) {
      ui.allocate(380, 150);
      const Rect below = ui.allocate(380, 30);  // at y 150, under the area's bottom
      clicks += click_area(ui, below, "below", "Below").clicked;
    }
    ui.end_scroll_area();
  };
  t.frame(frame);
  const AccessTree tree(*t.window.core().access_bridge());
  ASSERT_EQ(tree.elements().size(), 1u);
  const AccessRecord& below = tree.elements()[0];
  EXPECT_EQ(below.rect.top, 150);
  EXPECT_TRUE(below.visible.empty());
  EXPECT_EQ(tree.element_at(100, 160).element, std::nullopt);
  // The keyboard cannot reach it, but a screen reader may still press it.
  EXPECT_FALSE(below.focusable);
  EXPECT_EQ(access_set_focus(*t.window.core().access_bridge(), below.id), AccessError::NotSupported);
  ASSERT_EQ(access_invoke(*t.window.core().access_bridge(), below.id), AccessError::None);
  t.frame();
  EXPECT_EQ(clicks, 1);
}

TEST(AccessTree, AnInvocationFromAnotherThreadWakesTheWindowAndIsOneClickOfTheNextFrame) {
  TestWindow t({.width = 400, .height = 300});
  Counts counts;
  t.frame([&](Ui& ui) { small_view(ui, counts); });
  auto bridge = t.window.core().access_bridge();
  const AccessTree tree(*bridge);
  const AreaId go = id_named(tree, "Go"), stop = id_named(tree, "Stop"), over = id_named(tree, "Over");

  AccessError posted = AccessError::NotSupported;
  std::thread reader([&] { posted = access_invoke(*bridge, go); });
  reader.join();
  ASSERT_EQ(posted, AccessError::None);
  EXPECT_EQ(counts.go, 0) << "nothing of the frame is touched off its thread";
  ASSERT_TRUE(t.window.run_until([&] { return counts.go == 1; }, 30.0)) << "the request brings a frame";
  t.window.settle();
  EXPECT_EQ(counts.go, 1) << "one invocation, one click";
  EXPECT_EQ(counts.over, 0) << "the click goes to the area invoked, not to the one on top of it";

  // Two invocations before a frame are two clicks in two frames, the
  // keyboard's Enter on the focused area first.
  t.window.key(Key::Tab);  // the focus on "Go"
  t.frame();
  ASSERT_EQ(access_invoke(*bridge, stop), AccessError::None);
  ASSERT_EQ(access_invoke(*bridge, over), AccessError::None);
  t.window.key(Key::Enter);
  t.frame();
  EXPECT_EQ(counts.go, 2);
  EXPECT_EQ(counts.stop + counts.over, 0);
  EXPECT_TRUE(t.window.core().frame_due(t.window.now())) << "the waiting clicks ask for frames";
  t.frame();
  EXPECT_EQ(counts.stop, 1);
  EXPECT_EQ(counts.over, 0);
  t.frame();
  EXPECT_EQ(counts.over, 1);
  EXPECT_EQ(t.window.settle(), 0) << "nothing is left waiting";
  EXPECT_EQ(counts.go + counts.stop + counts.over, 4);

  const AreaId row = id_named(AccessTree(*bridge), "folder: C:\\Office");
  EXPECT_EQ(access_invoke(*bridge, row), AccessError::NotSupported);
  EXPECT_EQ(access_invoke(*bridge, 12345), AccessError::NotAvailable);
}

TEST(AccessTree, AFocusMoveIsAppliedByTheNextFrameAndSeenOnceByTheWatcher) {
  TestWindow t({.width = 400, .height = 300});
  Counts counts;
  t.frame([&](Ui& ui) { small_view(ui, counts); });
  auto bridge = t.window.core().access_bridge();
  AccessWatcher watcher;
  EXPECT_TRUE(watcher.look(bridge->snapshot().get()).structure) << "the first frame makes the elements";
  const AreaId go = id_named(AccessTree(*bridge), "Go"), stop = id_named(AccessTree(*bridge), "Stop");

  ASSERT_EQ(access_set_focus(*bridge, stop), AccessError::None);
  EXPECT_EQ(AccessTree(*bridge).focused().element, std::nullopt) << "until the next frame";
  t.frame();
  AccessTree tree(*bridge);
  EXPECT_EQ(tree.focused().element, stop);
  EXPECT_TRUE(tree.find(stop)->focused);
  EXPECT_FALSE(tree.find(go)->focused);
  AccessChanges changes = watcher.look(bridge->snapshot().get());
  EXPECT_EQ(changes.focus, stop);
  EXPECT_FALSE(changes.structure);
  t.frame();
  EXPECT_EQ(watcher.look(bridge->snapshot().get()).focus, std::nullopt) << "once per move";

  // The keyboard goes on from there; Enter clicks the focused area.
  t.window.key(Key::Tab);
  t.frame();
  const AreaId over = id_named(AccessTree(*bridge), "Over");
  EXPECT_EQ(watcher.look(bridge->snapshot().get()).focus, over);
  t.window.key(Key::Enter);
  t.frame();
  EXPECT_EQ(counts.over, 1);

  // A pointer press takes the focus away: the count moves, but there is no
  // element to raise the event for.
  t.window.click(390, 290);
  t.window.settle();
  EXPECT_EQ(AccessTree(*bridge).focused().element, std::nullopt);
  EXPECT_EQ(watcher.look(bridge->snapshot().get()).focus, std::nullopt);

  const AreaId row = id_named(AccessTree(*bridge), "folder: C:\\Office");
  EXPECT_EQ(access_set_focus(*bridge, row), AccessError::NotSupported);
}

TEST(AccessTree, TheStructureChangesWithTheSetOfAreasNotWithTheirNamesOrPlaces) {
  TestWindow t({.width = 400, .height = 300});
  std::string label = "Go";
  float left = 10;
  bool extra = false;
  const auto frame = [&](Ui& ui) {
    click_area(ui, {left, 10, left + 100, 50}, "go", label);
    if (extra) click_area(ui, {10, 60, 110, 100}, "extra", "Extra");
  };
  auto bridge = t.window.core().access_bridge();
  AccessWatcher watcher;
  t.frame(frame);
  watcher.look(bridge->snapshot().get());
  const uint64_t structure = bridge->snapshot()->structure_version;

  label = "Далі";
  left = 30;
  t.frame();
  EXPECT_EQ(bridge->snapshot()->structure_version, structure);
  EXPECT_FALSE(watcher.look(bridge->snapshot().get()).structure);
  EXPECT_EQ(AccessTree(*bridge).elements()[0].name, "Далі");

  extra = true;
  t.frame();
  EXPECT_TRUE(watcher.look(bridge->snapshot().get()).structure);
  t.frame();
  EXPECT_FALSE(watcher.look(bridge->snapshot().get()).structure) << "the same set again";
  extra = false;
  t.frame();
  EXPECT_TRUE(watcher.look(bridge->snapshot().get()).structure) << "an area went";
}

TEST(AccessTree, AnElementWhoseAreaVanishedAnswersNotAvailable) {
  auto t = std::make_unique<TestWindow>(HeadlessWindow::Options{.width = 400, .height = 300});
  Counts counts;
  bool shown = true;
  int elsewhere = 0;
  t->frame([&](Ui& ui) {
    if (shown) {
      small_view(ui, counts);
    } else {
      elsewhere += click_area(ui, {10, 10, 110, 50}, "next", "Next").clicked;
    }
  });
  auto bridge = t->window.core().access_bridge();
  const AreaId go = id_named(AccessTree(*bridge), "Go");

  // Invoked while it is there; by the next frame its view has gone: no
  // click lands on what now lies in its place.
  ASSERT_EQ(access_invoke(*bridge, go), AccessError::None);
  shown = false;
  t->frame();
  t->frame();
  EXPECT_EQ(counts.go, 0);
  EXPECT_EQ(elsewhere, 0);

  const AccessTree tree(*bridge);
  EXPECT_EQ(names(tree), std::vector<std::string>{"Next"});
  EXPECT_EQ(tree.find(go), nullptr);
  EXPECT_EQ(tree.navigate(go, AccessDirection::NextSibling).error, AccessError::NotAvailable);
  EXPECT_EQ(tree.navigate(go, AccessDirection::Parent).error, AccessError::NotAvailable);
  EXPECT_EQ(access_invoke(*bridge, go), AccessError::NotAvailable);
  EXPECT_EQ(access_set_focus(*bridge, go), AccessError::NotAvailable);

  // The window goes; the bridge stays with whoever holds it.
  const AreaId next = id_named(tree, "Next");
  t.reset();
  EXPECT_EQ(bridge->snapshot(), nullptr);
  const AccessTree gone(*bridge);
  EXPECT_FALSE(gone.available());
  EXPECT_TRUE(gone.elements().empty());
  EXPECT_EQ(gone.navigate(kAccessRoot, AccessDirection::FirstChild).error, AccessError::NotAvailable);
  EXPECT_EQ(gone.element_at(20, 20).error, AccessError::NotAvailable);
  EXPECT_EQ(gone.focused().error, AccessError::NotAvailable);
  EXPECT_EQ(access_invoke(*bridge, next), AccessError::NotAvailable);
  EXPECT_FALSE(bridge->post_invoke(next));
  EXPECT_FALSE(bridge->post_focus(next));
}

}  // namespace
}  // namespace zv::gui

namespace zv {
namespace {

using gui::AccessRecord;
using gui::AccessRole;
using gui::AccessTree;
using gui::AreaId;

class AccessWindow : public testing::AppWindowTest {
 protected:
  ~AccessWindow() override { set_language(Language::English); }

  AccessTree tree() { return AccessTree(*window->core().access_bridge()); }
  const AccessRecord* named(std::string_view name) {
    for (const AccessRecord& r : tree().elements()) {
      if (r.name == name) return &r;
    }
    return nullptr;
  }
  // The name, role and identity of every element of the title bar and the
  // tiles (the title bar's two buttons first, then the four tiles).
  struct Seen {
    std::string name;
    AccessRole role;
    AreaId id;
  };
  std::vector<Seen> title_and_tiles() {
    std::vector<Seen> out;
    for (const AccessRecord& r : tree().elements()) {
      if (out.size() < 6) out.push_back({r.name, r.role, r.id});
    }
    return out;
  }
};

TEST_F(AccessWindow, TheTitleBarAndTheTilesAreButtonsNamedInTheLanguageOfTheFrame) {
  set_language(Language::English);
  open_and_check();
  const std::vector<Seen> english = title_and_tiles();
  ASSERT_EQ(english.size(), 6u);
  const char* english_names[] = {"Minimise", "Close", "Office", "Visio", "Project", "Everything"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(english[i].name, english_names[i]);
    EXPECT_EQ(english[i].role, AccessRole::Button);
  }
  const gui::Rect w = {0, 0, 1000, 700};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(named(english_names[2 + i])->rect, gui::tile_rect(w, i)) << english_names[2 + i];
  }
  EXPECT_EQ(named("Close")->rect, (gui::Rect{954, 0, 1000, 34}));

  set_language(Language::Ukrainian);
  window->frame();
  const std::vector<Seen> ukrainian = title_and_tiles();
  ASSERT_EQ(ukrainian.size(), 6u);
  const char* ukrainian_names[] = {"Згорнути", "Закрити", "Office", "Visio", "Project", "Усе разом"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ukrainian[i].name, ukrainian_names[i]);
  // A tile's identity is its id text "tile<i>": its element keeps its
  // runtime id under the new name.
  for (size_t i = 2; i < 6; ++i) {
    EXPECT_EQ(ukrainian[i].id, english[i].id) << ukrainian[i].name;
    EXPECT_EQ(gui::access_runtime_id(ukrainian[i].id), gui::access_runtime_id(english[i].id));
  }
}

TEST_F(AccessWindow, AnInvokedTileIsChosenAndAnInvokedMinimiseMinimisesOnTheNextFrame) {
  set_language(Language::English);
  open_and_check();
  auto bridge = window->core().access_bridge();
  ASSERT_EQ(app().selected, ProductFamily::Office);
  ASSERT_EQ(gui::access_invoke(*bridge, named("Project")->id), gui::AccessError::None);
  EXPECT_EQ(app().selected, ProductFamily::Office) << "nothing happens off the frame";
  ASSERT_TRUE(until([&] { return app().selected == ProductFamily::Project; }));

  ASSERT_EQ(gui::access_invoke(*bridge, named("Minimise")->id), gui::AccessError::None);
  ASSERT_TRUE(until([&] { return window->last_commands().minimise; }));
  EXPECT_FALSE(window->closed());
}

}  // namespace
}  // namespace zv

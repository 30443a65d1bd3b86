// The window's accessibility tree, as a screen reader's provider serves it:
// the window is the root, and every area that the last frame described is
// one of the root's children, in the order the frame made them.
//
// An element is named by its area's identity, which stays the same from
// frame to frame for as long as the area keeps its identity (its id text
// within its region), whatever its label says in the language of the frame;
// that is what makes its runtime id stable. Each answer is read from one
// snapshot of the last frame, taken under the bridge's lock, so the tree can
// be asked from any thread; an element whose area the last frame no longer
// holds (its view went, or the window is gone) answers "not available".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "gui/shell.h"

namespace zv::gui {

// The root (the window itself) among the elements; no area has identity 0.
constexpr AreaId kAccessRoot = 0;

enum class AccessError : uint8_t {
  None,
  NotAvailable,  // the element's area is gone, or the window is
  NotSupported,  // the element cannot do that (invoke a text, focus what takes no focus)
};

enum class AccessDirection : uint8_t { Parent, NextSibling, PreviousSibling, FirstChild, LastChild };

// An answer that names an element: none (no element there), the root or an
// area; or the error.
struct AccessFound {
  AccessError error = AccessError::None;
  std::optional<AreaId> element;
};

// The tree of one snapshot.
class AccessTree {
 public:
  explicit AccessTree(std::shared_ptr<const AccessSnapshot> snapshot);
  // The tree of the bridge's last frame.
  explicit AccessTree(const AccessBridge& bridge) : AccessTree(bridge.snapshot()) {}

  // False once the window is gone (or before its first frame).
  bool available() const { return snapshot_ != nullptr; }
  const AccessSnapshot* snapshot() const { return snapshot_.get(); }
  // The root's children.
  std::span<const AccessRecord> elements() const;
  // The element of an area; null when the last frame does not hold it.
  const AccessRecord* find(AreaId id) const;

  // The element in a direction from another (the root, or an area); "not
  // available" when `from` is gone.
  AccessFound navigate(AreaId from, AccessDirection direction) const;
  // The topmost element whose visible part holds a point (logical points,
  // relative to the client area): the later of two overlapping areas lies on
  // top. None when the point lies on the window alone.
  AccessFound element_at(float x, float y) const;
  // The element that holds the keyboard focus, or none.
  AccessFound focused() const;

  // Whether an element can be invoked (a button that takes clicks) or take
  // the keyboard focus.
  AccessError can_invoke(AreaId id) const;
  AccessError can_focus(AreaId id) const;

 private:
  std::shared_ptr<const AccessSnapshot> snapshot_;
};

// Invokes an element as a click in the next frame, or moves the keyboard
// focus to it there; the error when the element cannot (any thread).
AccessError access_invoke(AccessBridge& bridge, AreaId id);
AccessError access_set_focus(AccessBridge& bridge, AreaId id);

// The runtime id of an area's element as UI Automation forms one inside a
// window: the "append" mark (3), by which the window's own id goes in
// front, and the area's identity.
constexpr int kRuntimeIdAppend = 3;
std::array<int, 2> access_runtime_id(AreaId id);

// What a provider raises after a frame: compares the snapshot's counters
// with those of the snapshot it looked at last.
struct AccessChanges {
  bool structure = false;         // the set of areas changed
  std::optional<AreaId> focus;    // the focus moved to this element
};

class AccessWatcher {
 public:
  AccessChanges look(const AccessSnapshot* snapshot);

 private:
  uint64_t structure_version_ = 0;
  uint64_t focus_version_ = 0;
};

}  // namespace zv::gui

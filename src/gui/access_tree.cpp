#include "gui/access_tree.h"

#include <algorithm>

namespace zv::gui {

AccessTree::AccessTree(std::shared_ptr<const AccessSnapshot> snapshot) : snapshot_(std::move(snapshot)) {}

std::span<const AccessRecord> AccessTree::elements() const {
  if (!snapshot_) return {};
  return snapshot_->records;
}

const AccessRecord* AccessTree::find(AreaId id) const {
  if (id == kAccessRoot) return nullptr;
  for (const AccessRecord& r : elements()) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

AccessFound AccessTree::navigate(AreaId from, AccessDirection direction) const {
  if (!available()) return {AccessError::NotAvailable, {}};
  const std::span<const AccessRecord> children = elements();
  if (from == kAccessRoot) {
    // The window's parent and siblings are the system's business.
    if (children.empty()) return {};
    if (direction == AccessDirection::FirstChild) return {AccessError::None, children.front().id};
    if (direction == AccessDirection::LastChild) return {AccessError::None, children.back().id};
    return {};
  }
  const AccessRecord* element = find(from);
  if (!element) return {AccessError::NotAvailable, {}};
  const size_t at = static_cast<size_t>(element - children.data());
  switch (direction) {
    case AccessDirection::Parent: return {AccessError::None, kAccessRoot};
    case AccessDirection::NextSibling:
      if (at + 1 < children.size()) return {AccessError::None, children[at + 1].id};
      return {};
    case AccessDirection::PreviousSibling:
      if (at > 0) return {AccessError::None, children[at - 1].id};
      return {};
    case AccessDirection::FirstChild:
    case AccessDirection::LastChild: return {};  // areas have no children
  }
  return {};
}

AccessFound AccessTree::element_at(float x, float y) const {
  if (!available()) return {AccessError::NotAvailable, {}};
  const std::span<const AccessRecord> children = elements();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (it->visible.contains({x, y})) return {AccessError::None, it->id};
  }
  return {};
}

AccessFound AccessTree::focused() const {
  if (!available()) return {AccessError::NotAvailable, {}};
  if (snapshot_->focused == 0 || !find(snapshot_->focused)) return {};
  return {AccessError::None, snapshot_->focused};
}

AccessError AccessTree::can_invoke(AreaId id) const {
  const AccessRecord* element = find(id);
  if (!element) return AccessError::NotAvailable;
  // Buttons are click areas; the frame clicks only those.
  return element->role == AccessRole::Button ? AccessError::None : AccessError::NotSupported;
}

AccessError AccessTree::can_focus(AreaId id) const {
  const AccessRecord* element = find(id);
  if (!element) return AccessError::NotAvailable;
  return element->focusable ? AccessError::None : AccessError::NotSupported;
}

AccessError access_invoke(AccessBridge& bridge, AreaId id) {
  const AccessError error = AccessTree(bridge).can_invoke(id);
  if (error != AccessError::None) return error;
  return bridge.post_invoke(id) ? AccessError::None : AccessError::NotAvailable;
}

AccessError access_set_focus(AccessBridge& bridge, AreaId id) {
  const AccessError error = AccessTree(bridge).can_focus(id);
  if (error != AccessError::None) return error;
  return bridge.post_focus(id) ? AccessError::None : AccessError::NotAvailable;
}

std::array<int, 2> access_runtime_id(AreaId id) { return {kRuntimeIdAppend, static_cast<int>(id)}; }

AccessChanges AccessWatcher::look(const AccessSnapshot* snapshot) {
  AccessChanges changes;
  if (!snapshot) return changes;
  changes.structure = snapshot->structure_version != structure_version_;
  if (snapshot->focus_version != focus_version_ && snapshot->focused != 0) {
    for (const AccessRecord& r : snapshot->records) {
      if (r.id == snapshot->focused) changes.focus = r.id;
    }
  }
  structure_version_ = snapshot->structure_version;
  focus_version_ = snapshot->focus_version;
  return changes;
}

}  // namespace zv::gui

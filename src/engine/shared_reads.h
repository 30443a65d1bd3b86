// Registry reads of a run, and what the dry runs of one check read once for
// all of them. A dry run changes nothing, so a key read by the first dry run
// of a check stands for the later ones of the same check; a live run reads
// everything afresh.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/run.h"
#include "os/machine.h"
#include "os/registry.h"

namespace zv {

// What one read of a key gave; null when the key does not open.
using KeyRead = std::shared_ptr<const KeyContents>;

// The link files below a folder, each with its target as read (empty when
// it could not be read).
using LinkTargets = std::vector<std::pair<std::string, std::string>>;
using LinkRead = std::shared_ptr<const LinkTargets>;

class SharedReads {
 public:
  // The stored links below a folder; null when the folder was not read.
  LinkRead find_links(std::string_view root) const;
  void keep_links(std::string root, LinkRead links);

  // The publishers of the machine's Installer products (one read for the
  // check: they are judged alike by every run).
  std::optional<InstallerPublishers> installer_publishers;

  // The stored read of the key with these parts, if there is one.
  // (`one_value` as read_key takes it.)
  const KeyRead* find(HiveSlot slot, std::string_view path, KeyParts parts,
                      std::optional<std::string_view> one_value) const;
  void keep(HiveSlot slot, std::string path, KeyParts parts, std::optional<std::string_view> one_value,
            KeyRead read);

 private:
  // Looked up by views of the path and value name, kept with copies.
  using Address = std::tuple<HiveSlot, KeyParts, std::string, std::optional<std::string>>;
  std::map<Address, KeyRead, std::less<>> keys_;
  std::map<std::string, LinkRead, std::less<>> links_;
};

// A key that a run reads many keys below, opened once when the first of them
// is read from the system, so that each of them is opened relative to it.
class KeyBase {
 public:
  KeyBase(const EngineContext& ctx, HiveSlot slot, std::string path);

  // The key `relative` below the base (empty: the base itself).
  KeyRead read(std::string_view relative, KeyParts parts, std::optional<std::string_view> one_value = std::nullopt);

 private:
  const EngineContext& ctx_;
  HiveSlot slot_;
  std::string path_;
  std::optional<sys::RegKey> handle_;
  bool opened_ = false;
};

}  // namespace zv

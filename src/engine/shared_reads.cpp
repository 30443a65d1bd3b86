#include "engine/shared_reads.h"

#include <utility>

#include "engine/run.h"

namespace zv {

namespace {

KeyRead as_read(std::optional<KeyContents> contents) {
  if (!contents) return nullptr;
  return std::make_shared<const KeyContents>(std::move(*contents));
}

std::string joined(std::string_view base, std::string_view relative) {
  std::string path(base);
  if (!relative.empty()) {
    if (!path.empty()) path += '\\';
    path += relative;
  }
  return path;
}

// The shared read of the key, or the result of `read_now` (kept for the
// later runs of the check when the run shares its reads).
template <class ReadNow>
KeyRead shared_or_now(const EngineContext& ctx, HiveSlot slot, std::string path, KeyParts parts,
                      std::optional<std::string_view> one_value, ReadNow&& read_now) {
  if (ctx.shared != nullptr) {
    if (const KeyRead* kept = ctx.shared->find(slot, path, parts, one_value)) return *kept;
  }
  KeyRead read = as_read(read_now());
  if (ctx.shared != nullptr) ctx.shared->keep(slot, std::move(path), parts, one_value, read);
  return read;
}

}  // namespace

const KeyRead* SharedReads::find(HiveSlot slot, std::string_view path, KeyParts parts,
                                 std::optional<std::string_view> one_value) const {
  auto it = keys_.find(std::make_tuple(slot, parts, path, one_value));
  return it == keys_.end() ? nullptr : &it->second;
}

void SharedReads::keep(HiveSlot slot, std::string path, KeyParts parts, std::optional<std::string_view> one_value,
                       KeyRead read) {
  std::optional<std::string> name;
  if (one_value) name.emplace(*one_value);
  keys_.insert_or_assign(Address{slot, parts, std::move(path), std::move(name)}, std::move(read));
}

LinkRead SharedReads::find_links(std::string_view root) const {
  auto it = links_.find(root);
  return it == links_.end() ? nullptr : it->second;
}

void SharedReads::keep_links(std::string root, LinkRead links) {
  links_.insert_or_assign(std::move(root), std::move(links));
}

KeyBase::KeyBase(const EngineContext& ctx, HiveSlot slot, std::string path)
    : ctx_(ctx), slot_(slot), path_(std::move(path)) {}

KeyRead KeyBase::read(std::string_view relative, KeyParts parts, std::optional<std::string_view> one_value) {
  return shared_or_now(ctx_, slot_, joined(path_, relative), parts, one_value, [&]() -> std::optional<KeyContents> {
    if (!opened_) {
      opened_ = true;
      handle_ = open_key_for_reading(ctx_.machine.hive(slot_), path_);
    }
    if (!handle_) return std::nullopt;
    // The base itself is read through the handle it is open by.
    if (relative.empty()) return read_open_key(*handle_, parts, one_value);
    return read_key(*handle_, relative, parts, one_value);
  });
}

}  // namespace zv

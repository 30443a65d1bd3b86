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

SharedReads::Address SharedReads::address(HiveSlot slot, std::string path, KeyParts parts,
                                          std::optional<std::string_view> one_value) {
  std::optional<std::string> name;
  if (one_value) name.emplace(*one_value);
  return {slot, parts, std::move(path), std::move(name)};
}

const KeyRead* SharedReads::find(HiveSlot slot, const std::string& path, KeyParts parts,
                                 std::optional<std::string_view> one_value) const {
  auto it = keys_.find(address(slot, path, parts, one_value));
  return it == keys_.end() ? nullptr : &it->second;
}

void SharedReads::keep(HiveSlot slot, std::string path, KeyParts parts, std::optional<std::string_view> one_value,
                       KeyRead read) {
  keys_.insert_or_assign(address(slot, std::move(path), parts, one_value), std::move(read));
}

const LinkTargets* SharedReads::find_links(const std::string& root) const {
  auto it = links_.find(root);
  return it == links_.end() ? nullptr : &it->second;
}

const LinkTargets& SharedReads::keep_links(std::string root, LinkTargets links) {
  return links_.insert_or_assign(std::move(root), std::move(links)).first->second;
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
    return read_key(*handle_, relative, parts, one_value);
  });
}

KeyRead read_key_for_run(const EngineContext& ctx, HiveSlot slot, std::string_view path, KeyParts parts,
                         std::optional<std::string_view> one_value) {
  return shared_or_now(ctx, slot, std::string(path), parts, one_value,
                       [&] { return read_key(ctx.machine.hive(slot), path, parts, one_value); });
}

}  // namespace zv

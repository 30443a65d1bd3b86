#!/usr/bin/env bash
# Fetches the sources that the builds use but the repository does not hold,
# into third_party/ (ignored by git): Dear ImGui 1.86 from Debian's source
# package, with our patches applied. Debian's package index is read into a
# private folder, so the machine's own apt configuration is not touched.
# Does nothing when the sources are already there.
set -euo pipefail
cd "$(dirname "$0")/.."

release=bookworm
imgui_version=1.86+ds-1
dest=third_party/imgui
stamp="$dest/.zarvelin-$imgui_version"

apt_dir=third_party/apt
apt_opts=(
  -o "Dir::Etc::sourcelist=$PWD/$apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=-"
  -o "Dir::State::Lists=$PWD/$apt_dir/lists"
  -o "Dir::Cache::archives=$PWD/$apt_dir/archives"
  -o "Debug::NoLocking=1"
)

private_apt() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
  if [[ ! -f "$apt_dir/sources.list" ]]; then
    cat >"$apt_dir/sources.list" <<LIST
deb-src http://deb.debian.org/debian $release main
deb http://deb.debian.org/debian $release-backports main
LIST
  fi
  if [[ -z "$(ls -A "$apt_dir/lists" | grep -v partial || true)" ]]; then
    apt-get "${apt_opts[@]}" update -qq
  fi
}

patches_hash() { cat cmake/imgui-patches/*.patch 2>/dev/null | sha256sum | cut -c1-16; }

if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$(patches_hash)" ]]; then
  echo "third-party: Dear ImGui $imgui_version from Debian's sources"
  private_apt
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get "${apt_opts[@]}" source --download-only -qq "imgui=$imgui_version" >/dev/null 2>&1)
  (cd "$work" && dpkg-source --no-check -x ./*.dsc imgui >/dev/null)
  rm -rf "$dest"
  mkdir -p third_party
  mv "$work/imgui" "$dest"
  for p in cmake/imgui-patches/*.patch; do
    [[ -f "$p" ]] || continue
    patch -d "$dest" -p1 -s <"$p"
  done
  patches_hash >"$stamp"
fi

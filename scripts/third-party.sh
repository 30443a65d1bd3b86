#!/usr/bin/env bash
# Fetches what the builds and tests use but the repository does not hold,
# into third_party/ (ignored by git): Dear ImGui 1.86 from Debian's source
# package, with our patches applied; and Mesa's software Vulkan driver
# (lavapipe) from bookworm-backports, unpacked into third_party/lavapipe for
# the tests of the real window under Wine (bookworm's own Mesa lacks the
# descriptor indexing that Wine's Direct3D 12 needs, and draws only the
# clear colour). Debian's package index is read into a private folder, so
# the machine's own apt configuration is not touched, and nothing is
# installed system-wide. Does nothing when everything is already there.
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

cleanup=()
trap 'rm -rf "${cleanup[@]}"' EXIT

patches_hash() { cat cmake/imgui-patches/*.patch 2>/dev/null | sha256sum | cut -c1-16; }

if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$(patches_hash)" ]]; then
  echo "third-party: Dear ImGui $imgui_version from Debian's sources"
  private_apt
  work=$(mktemp -d)
  cleanup+=("$work")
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

# Lavapipe: the packages unpacked side by side; the tests select the driver
# with VK_ICD_FILENAMES (its manifest, rewritten to point into this folder)
# and its libdrm with LD_LIBRARY_PATH, for their own processes only.
lavapipe_packages=(mesa-vulkan-drivers libdrm2 libdrm-amdgpu1)
lavapipe=third_party/lavapipe
lavapipe_stamp="$lavapipe/.zarvelin-${lavapipe_packages[*]// /-}"
if [[ ! -f "$lavapipe_stamp" ]]; then
  echo "third-party: Mesa's lavapipe from $release-backports"
  private_apt
  work=$(mktemp -d)
  cleanup+=("$work")
  targets=()
  for p in "${lavapipe_packages[@]}"; do targets+=("$p/$release-backports"); done
  (cd "$work" && apt-get "${apt_opts[@]}" -o APT::Sandbox::User=root download -qq "${targets[@]}" >/dev/null)
  rm -rf "$lavapipe"
  mkdir -p "$lavapipe"
  for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$lavapipe"; done
  libdir="$PWD/$lavapipe/usr/lib/x86_64-linux-gnu"
  [[ -f "$libdir/libvulkan_lvp.so" ]] || { echo "third-party: lavapipe missing from the packages" >&2; exit 1; }
  # Only lavapipe: its manifest names the library by absolute path.
  sed "s|\"library_path\": *\"[^\"]*\"|\"library_path\": \"$libdir/libvulkan_lvp.so\"|" \
    "$lavapipe/usr/share/vulkan/icd.d/lvp_icd.json" >"$lavapipe/lvp_icd.json"
  ls "$work"/*.deb | xargs -n1 basename >"$lavapipe_stamp"
fi

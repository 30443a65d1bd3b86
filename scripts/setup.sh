#!/usr/bin/env bash
# Installs what the builds and tests need on Debian 12, when it is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ python3
  libgtest-dev googletest
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 fonts-wine
  dpkg-dev patch
  # The real window under Wine: a virtual X server, pointer and key input,
  # screen dumps, the Vulkan loader and the libraries that lavapipe (fetched
  # by third-party.sh) links against, and the free fonts the test machine's
  # fonts folder is filled with.
  xvfb xdotool x11-apps libvulkan1 mesa-vulkan-drivers fonts-liberation
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Sources the builds use that the repository does not hold (Dear ImGui).
"$(dirname "$0")/third-party.sh"

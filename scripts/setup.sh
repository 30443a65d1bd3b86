#!/usr/bin/env bash
# Installs what the builds and tests need on Debian 12, when it is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ python3
  libgtest-dev googletest
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  dpkg-dev patch
  # The window's headless twin: OpenGL and EGL through GLVND on Mesa's
  # software rasteriser (no display needed), PNG files, and the free fonts
  # that stand for a Windows fonts folder (tests/support/windows-fonts.txt).
  libopengl-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libstb-dev
  fonts-liberation fonts-dejavu-core fonts-wine
  # The real window under Wine: a virtual X server, pointer and key input,
  # screen dumps, and the Vulkan loader with the libraries that lavapipe
  # (fetched by third-party.sh) links against.
  xvfb xdotool x11-apps libvulkan1 mesa-vulkan-drivers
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

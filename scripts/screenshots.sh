#!/usr/bin/env bash
# Builds the host twin of the window and writes PNG pictures of every scene
# (tests/screenshots/) in both themes and both languages into
# build/screenshots/, on the simulated demo machine. Arguments (scene names)
# pick scenes; `--list` lists them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset host >/dev/null
cmake --build --preset host --target screenshots -j "${ZV_JOBS:-$(nproc)}"
mkdir -p build/screenshots
build/host/screenshots --out build/screenshots "$@"

#!/usr/bin/env bash
# Builds everything and runs every test: the host unit tests (simulated
# machine, sanitizers on) and the Windows build's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
echo "== host build and unit tests"
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs"
ctest --preset host -j "$jobs"

echo "== screenshots of the window (headless twin)"
scripts/screenshots.sh | tail -n 1

echo "== windows build and Wine tests"
scripts/wine-tests.sh

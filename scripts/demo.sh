#!/usr/bin/env bash
# Runs the check of zarvelin.exe on the built-in demo machine: a Wine prefix
# holding a Microsoft 365 Apps installation with Visio and Project. Installs
# and builds what is missing, prints the report and says where the file is.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset windows >/dev/null
# The program and everything the demo prefix holds of ours (the stand-ins of
# the System32 tools that Wine has only as stubs among them).
cmake --build --preset windows --target e2e_tools >/dev/null
exec python3 tests/e2e/wine_e2e.py --build build/windows demo "${1:-c2r365}"

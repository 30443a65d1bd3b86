#!/bin/sh
# Builds the Windows preset and runs its tests under Wine, in a private
# prefix inside the build folder, with one wineserver kept alive for the run.
# No display is needed. Exits with ctest's code.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows"

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko install prompts
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$build"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-tests: creating the prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null
  # The program targets Windows 10 and later.
  wine winecfg.exe -v win10 >/dev/null 2>&1 </dev/null
  wineserver -w
fi

# A persistent wineserver: every Wine start of the run joins it.
wineserver -k 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT INT TERM
# The prefix's system processes start now, away from any test's output.
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true

cd "$root"
cmake --preset windows
cmake --build --preset windows

set +e
ctest --preset windows "$@"
code=$?
set -e
exit "$code"

#!/usr/bin/env bash
# Runs a Windows test program of the cross build under Wine and returns its exit
# code; 77 (skipped) when the program has not been built.
#   tools/run-win32-tests.sh [EXE] [gtest arguments...]
#   default EXE: build/win32/math_tests_win32.exe
# Uses its own Wine prefix (build/wine/math-tests), so it can run beside other
# Wine jobs. ORBISIGHT_WINE_TIMEOUT (seconds, default 120) bounds the run.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$top/build/win32/math_tests_win32.exe}
[ $# -gt 0 ] && shift
if [ ! -f "$exe" ]; then
  echo "not built: $exe (build the win32 tree first)"
  exit 77
fi
if ! command -v wine >/dev/null 2>&1; then
  echo "wine is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
prefix=$("$top/tools/wine-prefix.sh" "$top/build/wine/math-tests") || exit 1
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"
timeout "${ORBISIGHT_WINE_TIMEOUT:-120}" wine "$exe" "$@"
rc=$?
if [ $rc -eq 124 ]; then
  echo "timed out: $exe" >&2
  timeout 30 wineserver -k >/dev/null 2>&1
else
  timeout 30 wineserver -w >/dev/null 2>&1
fi
exit $rc

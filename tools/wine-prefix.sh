#!/usr/bin/env bash
# Makes (once) a 32-bit Wine prefix ready for headless runs and prints its path.
#   tools/wine-prefix.sh [PREFIX_DIR]      default: build/wine/prefix
# Use it as:  export WINEPREFIX=$(tools/wine-prefix.sh DIR) WINEARCH=win32
# One prefix per parallel job: wineserver state is per prefix.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$top/build/wine/prefix}
mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"
# Two jobs may ask for the same prefix at once (the Windows test programs run
# in parallel): one makes it while the other waits, or both would boot Wine
# into a half-made prefix.
make_prefix() {
  rm -rf "$prefix"
  timeout 120 wineboot -i >/dev/null 2>&1 || true
  timeout 60 wineserver -w || true
  mkdir -p "$prefix/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
  cat > "$prefix/orbisight.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"="pulse"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
  timeout 60 wine regedit "$prefix/orbisight.reg" >/dev/null 2>&1 || true
  timeout 60 wineserver -w || true
  [ -f "$prefix/system.reg" ] || { echo "wine prefix creation failed in $prefix" >&2; exit 1; }
  touch "$prefix/.orbisight-ready"
}
exec 9>"$prefix.lock"
flock 9
# Wine's server outlives its commands: it must not inherit the lock.
[ -f "$prefix/.orbisight-ready" ] || make_prefix 9>&-
flock -u 9
exec 9>&-
echo "$prefix"

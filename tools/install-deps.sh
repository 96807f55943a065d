#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Safe to run again: it checks before it installs and never prompts.
set -euo pipefail

native="cmake make g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev gnuplot-nox python3"
mingw="g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686 libz-mingw-w64-dev"
wine="wine wine32:i386 xvfb xauth xdotool x11-utils imagemagick fonts-wine sox ffmpeg pulseaudio pulseaudio-utils"
# The setup program (NSIS), the manual's HTML (pandoc) and PDF (WeasyPrint,
# far smaller than a TeX installation), and poppler's tools to check the PDF.
package="nsis pandoc weasyprint poppler-utils"

missing=""
for p in $native $mingw $wine $package; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1

if [ -z "$missing" ] && [ $need_i386 -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Some packages are missing:$missing" >&2
  echo "Run this once as root, then try again:" >&2
  if [ $need_i386 -eq 1 ]; then
    echo "  sudo sh -c 'dpkg --add-architecture i386 && apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y$missing'" >&2
  else
    echo "  sudo sh -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y$missing'" >&2
  fi
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ $need_i386 -eq 1 ]; then
  dpkg --add-architecture i386
fi
apt-get update -q
apt-get install -y -q --no-install-recommends $missing

#!/usr/bin/env bash
# Lays out the install package: what a simmer unzips into the simulator folder.
set -euo pipefail
build=$1
dist=$2
top=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$dist"
mkdir -p "$dist/Modules" "$dist/Orbisight/Sound"
# The DLL ships without its symbols and debug data (close to half its size);
# the build's own copy keeps them, for reading a crash address.
i686-w64-mingw32-strip --strip-all -o "$dist/Modules/Orbisight.dll" "$build/Orbisight.dll"
# Text files as Notepad reads them, CR LF at every line end. The notes are
# named after the module: the zip unpacks into the simulator's own folder,
# where a README.txt may be the simulator's or another add-on's.
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
crlf "$top/package/Orbisight-README.txt" "$dist/Orbisight-README.txt"
if [ -f "$top/package/Orbisight2004.cfg" ]; then
  # Shipped under another name so that unzipping never overwrites a user's own bindings.
  crlf "$top/package/Orbisight2004.cfg" "$dist/Orbisight2004.sample.cfg"
fi
if [ -x "$top/tools/make-sounds.sh" ]; then
  bash "$top/tools/make-sounds.sh" "$dist/Orbisight/Sound"
fi
# The same files in one zip, laid out for unzipping into the simulator folder.
version=$(bash "$top/tools/package-version.sh")
zip="Orbisight-$version.zip"
(cd "$dist" && /usr/bin/python3 - "$zip" <<'PY'
import os, sys, zipfile
name = sys.argv[1]
with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
    for folder, dirs, files in sorted(os.walk(".")):
        dirs.sort()
        for f in sorted(files):
            path = os.path.normpath(os.path.join(folder, f))
            if path != name:
                z.write(path, path.replace(os.sep, "/"))
PY
)
echo "package in $dist/ and $dist/$zip"

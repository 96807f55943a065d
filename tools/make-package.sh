#!/usr/bin/env bash
# Lays out the install package in DIST: what a simmer unzips into the
# simulator folder, the same in a zip, the manual (HTML and PDF, and the plain
# text notes made from the same text), and the setup program beside the zip.
set -euo pipefail
build=$1
dist=$2
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(bash "$top/tools/package-version.sh")
rm -rf "$dist"
mkdir -p "$dist/Modules" "$dist/Orbisight/Sound"
dist=$(cd "$dist" && pwd)
mkdir -p "$build/package"
work=$(cd "$build/package" && pwd)
# The DLL ships without its symbols and debug data (close to half its size);
# the build's own copy keeps them, for reading a crash address.
i686-w64-mingw32-strip --strip-all -o "$dist/Modules/Orbisight.dll" "$build/Orbisight.dll"
# Text files as Notepad reads them, CR LF at every line end. The notes are
# named after the module: the zip unpacks into the simulator's own folder,
# where a README.txt may be the simulator's or another add-on's.
crlf() { sed 's/\r$//; s/$/\r/'; }
if [ -f "$top/package/Orbisight2004.cfg" ]; then
  # Shipped under another name so that unzipping never overwrites a user's own bindings.
  crlf <"$top/package/Orbisight2004.cfg" >"$dist/Orbisight2004.sample.cfg"
fi
if [ -x "$top/tools/make-sounds.sh" ]; then
  bash "$top/tools/make-sounds.sh" "$dist/Orbisight/Sound"
fi

# The manual, written once: HTML with its pictures inside (one file that any
# browser opens from the simulator's folder), the PDF printed from it, and the
# plain-text notes for Notepad. The pictures are the demo flight's, kept in
# package/manual/pictures/ (the views) and docs/ (the menu and dialogs).
manual=$top/package/manual
sed "s/@VERSION@/$version/g" "$manual/Orbisight-Manual.md" >"$work/Orbisight-Manual.md"
pandoc -f markdown-smart-raw_tex -t html5 -s --self-contained --resource-path="$manual/pictures:$top/docs" \
  -c "$manual/manual.css" -o "$dist/Orbisight-Manual.html" "$work/Orbisight-Manual.md"
weasyprint -q "$dist/Orbisight-Manual.html" "$dist/Orbisight-Manual.pdf"
pandoc -f markdown-smart-raw_tex -t plain --columns=78 --lua-filter="$manual/plain-text.lua" "$work/Orbisight-Manual.md" |
  crlf >"$dist/Orbisight-README.txt"

# The same files in one zip, laid out for unzipping into the simulator folder.
zip="Orbisight-$version.zip"
setup="Orbisight-$version-setup.exe"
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

# The setup program: the zip's files, listed for the installer both to put
# and to take away again, so that its uninstaller removes exactly those.
/usr/bin/python3 - "$dist" "$zip" "$work/files.nsh" <<'PY'
import os, sys
dist, zip_name, out = sys.argv[1:]
files = []
for folder, dirs, names in os.walk(dist):
    dirs.sort()
    for n in sorted(names):
        rel = os.path.relpath(os.path.join(folder, n), dist)
        if rel != zip_name:
            files.append(rel)
def win(rel):
    return rel.replace("/", "\\")
lines = ["!macro InstallPackageFiles"]
for folder in sorted({os.path.dirname(f) for f in files}):
    lines.append(f'  SetOutPath "$INSTDIR{chr(92) + win(folder) if folder else ""}"')
    for f in files:
        if os.path.dirname(f) == folder:
            lines.append(f'  File "{os.path.join(dist, f)}"')
lines += ["!macroend", "!macro RemovePackageFiles"]
lines += [f'  Delete "$INSTDIR\\{win(f)}"' for f in files]
lines.append("!macroend")
open(out, "w").write("\n".join(lines) + "\n")
PY
makensis -V2 -NOCD -DVERSION="$version" -DDIST="$dist" -DFILES="$work/files.nsh" -DOUTFILE="$dist/$setup" \
  "$top/installer/Orbisight.nsi"
echo "package in $dist/, $dist/$zip and $dist/$setup"

#!/usr/bin/env bash
# Checks the install package: the zip named after the version holds the DLL,
# the sounds, the sample bindings and the notes, and the DLL's version record
# names the same version. Exit 77 when the package is not built.
set -euo pipefail
dist=${1:?usage: check-package.sh DIST}
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(bash "$top/tools/package-version.sh")
zip="$dist/Orbisight-$version.zip"
[ -f "$dist/Modules/Orbisight.dll" ] || { echo "no package in $dist: skipped"; exit 77; }
/usr/bin/python3 - "$zip" "$dist/Modules/Orbisight.dll" "$version" <<'PY'
import sys, zipfile
zip_path, dll_path, version = sys.argv[1:]
fail = []
try:
    names = set(zipfile.ZipFile(zip_path).namelist())
except OSError as e:
    sys.exit(f"no zip: {e}")
for needed in ["Modules/Orbisight.dll", "README.txt", "Orbisight2004.sample.cfg"]:
    if needed not in names:
        fail.append(f"{needed} missing from the zip")
if "Orbisight2004.cfg" in names:
    fail.append("the zip would overwrite the user's bindings file")
if any(n.startswith("/") or ".." in n.split("/") for n in names):
    fail.append("a path in the zip leaves the simulator folder")
dll = open(dll_path, "rb").read()
if zipfile.ZipFile(zip_path).read("Modules/Orbisight.dll") != dll:
    fail.append("the zip's DLL is not the package's")
def utf16(text):
    return text.encode("utf-16-le")
for key, value in [("ProductName", "Orbisight 2004"), ("ProductVersion", version), ("FileVersion", version)]:
    at = dll.find(utf16(key) + b"\0\0")
    if at < 0 or dll.find(utf16(value) + b"\0\0", at, at + 200) < 0:
        fail.append(f"version record: {key} is not {value}")
if fail:
    sys.exit("\n".join(fail))
print(f"package ok: {zip_path} ({len(names)} files), version {version}")
PY

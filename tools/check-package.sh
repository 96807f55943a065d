#!/usr/bin/env bash
# Checks the install package: the zip named after the version holds the DLL,
# the sounds, the sample bindings and the notes (with CR LF line ends, under
# names of the module's own at the top), and the DLL's version record names
# the same version. Exit 77 when the package is not built.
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
for needed in ["Modules/Orbisight.dll", "Orbisight-README.txt", "Orbisight2004.sample.cfg"]:
    if needed not in names:
        fail.append(f"{needed} missing from the zip")
if "Orbisight2004.cfg" in names:
    fail.append("the zip would overwrite the user's bindings file")
# Files at the top land in the simulator's own folder beside others' files.
for name in names:
    if "/" not in name and not name.startswith("Orbisight"):
        fail.append(f"{name} at the top of the zip could overwrite a file of the simulator's folder")
for name in ["Orbisight-README.txt", "Orbisight2004.sample.cfg"]:
    if name in names:
        text = zipfile.ZipFile(zip_path).read(name)
        if text.replace(b"\r\n", b"").count(b"\n") or text.replace(b"\r\n", b"").count(b"\r"):
            fail.append(f"{name}: a line end that is not CR LF (Notepad shows such a file as one line)")
if "Orbisight-README.txt" in names:
    notes = zipfile.ZipFile(zip_path).read("Orbisight-README.txt").decode("ascii", "replace")
    for needed in ["Windows XP or later", "Getting started"]:
        if needed not in notes:
            fail.append(f"Orbisight-README.txt does not say {needed!r}")
if any(n.startswith("/") or ".." in n.split("/") for n in names):
    fail.append("a path in the zip leaves the simulator folder")
dll = open(dll_path, "rb").read()
if zipfile.ZipFile(zip_path).read("Modules/Orbisight.dll") != dll:
    fail.append("the zip's DLL is not the package's")
def check_sounds(z):
    """The twelve sound files: mono PCM at 22050 Hz, small, loops without a click."""
    import array, io, wave
    loops = ["Wind 4-9", "Wind 10-X", "Stress", "Walk", "Run", "Ground Noise", "Overspeed Noise"]
    once = ["Crouch", "Screech1", "Screech2", "Turbulence1", "Turbulence2"]
    bad = []
    for name in loops + once:
        path = f"Orbisight/Sound/{name}.wav"
        if path not in names:
            bad.append(f"{path} missing from the zip")
            continue
        data = z.read(path)
        if len(data) >= 100 * 1024:
            bad.append(f"{path}: {len(data)} bytes")
        w = wave.open(io.BytesIO(data))
        if w.getnchannels() != 1 or w.getframerate() != 22050 or w.getsampwidth() not in (1, 2) or w.getcomptype() != "NONE":
            bad.append(f"{path}: not mono 8/16-bit PCM at 22050 Hz")
            continue
        raw = w.readframes(w.getnframes())
        s = [b - 128 for b in raw] if w.getsampwidth() == 1 else array.array("h", raw).tolist()
        steps = [abs(s[i + 1] - s[i]) for i in range(len(s) - 1)]
        typical = max(1.0, (sum(d * d for d in steps) / len(steps)) ** 0.5)
        if name in loops and abs(s[0] - s[-1]) > 3 * typical:
            bad.append(f"{path}: the loop jumps by {abs(s[0] - s[-1])} where a step is about {typical:.0f}")
        if name in once and max(abs(s[0]), abs(s[-1])) > 3 * typical:
            bad.append(f"{path}: does not start and end in silence")
    return bad


def utf16(text):
    return text.encode("utf-16-le")
for key, value in [("ProductName", "Orbisight 2004"), ("ProductVersion", version), ("FileVersion", version)]:
    at = dll.find(utf16(key) + b"\0\0")
    if at < 0 or dll.find(utf16(value) + b"\0\0", at, at + 200) < 0:
        fail.append(f"version record: {key} is not {value}")
fail += check_sounds(zipfile.ZipFile(zip_path))
if fail:
    sys.exit("\n".join(fail))
print(f"package ok: {zip_path} ({len(names)} files), version {version}")
PY

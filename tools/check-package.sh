#!/usr/bin/env bash
# Checks the install package: the zip named after the version holds the DLL,
# the sounds, the sample bindings, the notes and the manual (text files with
# CR LF line ends, under names of the module's own at the top); the manual's
# HTML carries its pictures inside, its PDF has the same text and pictures, the
# notes are the same text without them; the setup program beside the zip and
# the DLL's version record name the same version. Exit 77 when the package is
# not built.
set -euo pipefail
dist=${1:?usage: check-package.sh DIST}
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(bash "$top/tools/package-version.sh")
zip="$dist/Orbisight-$version.zip"
[ -f "$dist/Modules/Orbisight.dll" ] || { echo "no package in $dist: skipped"; exit 77; }
/usr/bin/python3 - "$zip" "$dist/Modules/Orbisight.dll" "$version" "$dist" "$top" <<'PY'
import os, re, subprocess, sys, zipfile
from html import unescape
zip_path, dll_path, version, dist, top = sys.argv[1:]
fail = []
try:
    names = set(zipfile.ZipFile(zip_path).namelist())
except OSError as e:
    sys.exit(f"no zip: {e}")
for needed in ["Modules/Orbisight.dll", "Orbisight-README.txt", "Orbisight2004.sample.cfg",
               "Orbisight-Manual.html", "Orbisight-Manual.pdf"]:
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
    if any(b > 127 for b in zipfile.ZipFile(zip_path).read("Orbisight-README.txt")):
        fail.append("Orbisight-README.txt: a character outside ASCII (Notepad reads the notes as ANSI)")
if any(n.startswith("/") or ".." in n.split("/") for n in names):
    fail.append("a path in the zip leaves the simulator folder")
dll = open(dll_path, "rb").read()
if zipfile.ZipFile(zip_path).read("Modules/Orbisight.dll") != dll:
    fail.append("the zip's DLL is not the package's")
def sound_slots():
    """The module's sound files, read from its slot table, each with whether it
    loops (the slots the frame tick stops as looping ones)."""
    def source(path):
        with open(os.path.join(top, path), encoding="utf-8") as f:
            return f.read()
    enum = re.search(r"enum SoundSlot : int \{(.*?)\};", source("src/sound/SoundEffects.h"), re.S)
    table = re.search(r"kSoundFileNames\[kSoundSlotCount\] = \{(.*?)\};", source("src/sound/SoundEffects.cpp"), re.S)
    stop = re.search(r"void StopLoopingSounds\(.*?\{(.*?)\n\}", source("src/module/FrameTick.cpp"), re.S)
    if not (enum and table and stop):
        sys.exit("the sound slots, their file names or the looping ones not found in the sources")
    slots = [s for s in re.findall(r"\b(kSound\w+)", enum.group(1)) if s != "kSoundSlotCount"]
    files = re.findall(r'"([^"]*)"', table.group(1))
    looping = set(re.findall(r"\b(kSound\w+)", stop.group(1)))
    if len(files) != len(slots) or not looping <= set(slots):
        sys.exit(f"{len(slots)} sound slots, {len(files)} file names, looping ones {sorted(looping - set(slots))} unknown")
    return [(name, slot in looping) for slot, name in zip(slots, files)]


def check_sounds(z):
    """The sound files: mono PCM at 22050 Hz, small, loops without a click."""
    import array, io, wave
    bad = []
    for file_name, loops in sound_slots():
        path = f"Orbisight/Sound/{file_name}"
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
        if loops and abs(s[0] - s[-1]) > 3 * typical:
            bad.append(f"{path}: the loop jumps by {abs(s[0] - s[-1])} where a step is about {typical:.0f}")
        if not loops and max(abs(s[0]), abs(s[-1])) > 3 * typical:
            bad.append(f"{path}: does not start and end in silence")
    return bad


def check_manual(z, notes):
    """The manual: every picture inside the HTML, the PDF with the same
    sections and pictures, the notes with the same sections."""
    bad = []
    if "Orbisight-Manual.html" not in names or "Orbisight-Manual.pdf" not in names:
        return bad
    html = z.read("Orbisight-Manual.html").decode("utf-8", "replace")
    sources = re.findall(r'<img[^>]*\ssrc="([^"]*)"', html)
    if len(sources) < 15:
        bad.append(f"Orbisight-Manual.html: {len(sources)} pictures, not one of each view, dialog and effect")
    for src in sources:
        if not src.startswith("data:image/"):
            bad.append(f"Orbisight-Manual.html: the picture {src[:60]} is outside the file")
    if re.search(r'<link[^>]*stylesheet[^>]*href="(?!data:)', html):
        bad.append("Orbisight-Manual.html: its style sheet is outside the file")
    sections = [unescape(re.sub(r"<[^>]+>", "", h)).strip() for h in re.findall(r"<h2[^>]*>(.*?)</h2>", html, re.S)]
    if "Getting started" not in sections:
        bad.append("Orbisight-Manual.html: no Getting started section")
    for section in sections:
        if f"{section}\r\n{'-' * len(section)}\r\n" not in notes:
            bad.append(f"Orbisight-README.txt: no section {section!r} as the manual has")
    pdf = z.read("Orbisight-Manual.pdf")
    if not pdf.startswith(b"%PDF-"):
        return bad + ["Orbisight-Manual.pdf: not a PDF"]
    with open(os.path.join(dist, "Orbisight-Manual.pdf"), "rb") as f:
        if f.read() != pdf:
            bad.append("the zip's manual PDF is not the package's")
    try:
        text = subprocess.run(["pdftotext", "-layout", os.path.join(dist, "Orbisight-Manual.pdf"), "-"],
                              check=True, capture_output=True, text=True).stdout
        images = subprocess.run(["pdfimages", "-list", os.path.join(dist, "Orbisight-Manual.pdf")],
                                check=True, capture_output=True, text=True).stdout.splitlines()[2:]
    except (OSError, subprocess.CalledProcessError) as e:
        return bad + [f"Orbisight-Manual.pdf: cannot be read ({e})"]
    flat = " ".join(text.split())
    for section in sections:
        if section not in flat:
            bad.append(f"Orbisight-Manual.pdf: no section {section!r}")
    if len(images) < len(sources):
        bad.append(f"Orbisight-Manual.pdf: {len(images)} pictures where the HTML has {len(sources)}")
    return bad


def check_setup(setup_path):
    """The setup program: a Windows program whose version record names the version."""
    if not os.path.isfile(setup_path):
        return [f"no setup program {os.path.basename(setup_path)} beside the zip"]
    exe = open(setup_path, "rb").read()
    bad = [] if exe[:2] == b"MZ" else [f"{setup_path}: not a Windows program"]
    for key in ["ProductVersion", "FileVersion"]:
        at = exe.find(utf16(key) + b"\0\0")
        if at < 0 or exe.find(utf16(version) + b"\0\0", at, at + 200) < 0:
            bad.append(f"{os.path.basename(setup_path)}: its version record's {key} is not {version}")
    return bad


def utf16(text):
    return text.encode("utf-16-le")
for key, value in [("ProductName", "Orbisight 2004"), ("ProductVersion", version), ("FileVersion", version)]:
    at = dll.find(utf16(key) + b"\0\0")
    if at < 0 or dll.find(utf16(value) + b"\0\0", at, at + 200) < 0:
        fail.append(f"version record: {key} is not {value}")
fail += check_sounds(zipfile.ZipFile(zip_path))
fail += check_manual(zipfile.ZipFile(zip_path), notes if "Orbisight-README.txt" in names else "")
fail += check_setup(os.path.join(dist, f"Orbisight-{version}-setup.exe"))
if fail:
    sys.exit("\n".join(fail))
print(f"package ok: {zip_path} ({len(names)} files), version {version}")
PY

#!/usr/bin/env python3
"""The setup program and its uninstaller, run silently under Wine into a test
simulator folder laid out as the simulator's own: where it finds the folder,
what it puts there, what an upgrade and the two kinds of removal leave.

    installer_test.py DIST OUTDIR

Exit 77 (skipped) while the setup program is not built or Wine is missing.
"""
import hashlib
import os
import shutil
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SIM_KEY = r"HKLM\SOFTWARE\Microsoft\Microsoft Games\Flight Simulator\9.0"
MODULE_KEY = SIM_KEY + r"\Orbisight"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbisight"
UNINSTALLER = "Orbisight-Uninstall.exe"
# What the user makes beside the module, none of it ever shipped.
USER_FILES = {
    "Orbisight2004.cfg": b"[Keyboard]\r\nToggleFlyBy=F,SHIFT,CONTROL\r\n// mine\r\n",
    "Orbisight2004.cfg.bak": b"[Keyboard]\r\n",
    "Orbisight.log": b"a line of the log\r\n",
    "Approach 27.obv": b"View.0=0,1.0000,0.0000,0.0000,0.0000,0.0000,0.0000,1.0000\r\n",
    "Orbisight/Profiles/Cessna.cfg": b"a profile\r\n",
}
# A sound of the user's own under a name the package does not use: not the
# module's to remove, so its folder stays.
OWN_SOUND = "Orbisight/Sound/My Wind.wav"

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def winpath(path):
    return "Z:" + path.replace("/", "\\")


class Wine:
    """One prefix of the run's own, a copy of the shared ready-made one."""

    def __init__(self, out):
        template_dir = os.path.join(TOP, "build", "wine", "template")
        os.makedirs(os.path.dirname(template_dir), exist_ok=True)
        lock = os.path.join(TOP, "build", "wine", ".template.lock")
        template = subprocess.run(["flock", lock, "bash", os.path.join(TOP, "tools", "wine-prefix.sh"), template_dir],
                                  check=True, capture_output=True, text=True).stdout.strip()
        self.prefix = os.path.join(out, "prefix")
        shutil.rmtree(self.prefix, ignore_errors=True)
        if subprocess.run(["cp", "-al", template, self.prefix], capture_output=True).returncode != 0:
            shutil.rmtree(self.prefix, ignore_errors=True)
            shutil.copytree(template, self.prefix, symlinks=True)
        # Wine replaces the registry files rather than rewriting them, but the
        # copies must not be links to the template's all the same.
        for name in ("system.reg", "user.reg", "userdef.reg"):
            path = os.path.join(self.prefix, name)
            if os.path.exists(path):
                data = open(path, "rb").read()
                os.remove(path)
                open(path, "wb").write(data)
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEARCH="win32", WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d")
        self.env.pop("DISPLAY", None)
        self.log = open(os.path.join(out, "wine.log"), "a")

    def run(self, *args):
        """Runs a program and waits for every process it started (an
        uninstaller runs on from a copy of itself in the temporary folder)."""
        print("$ wine " + " ".join(args), file=self.log, flush=True)
        try:
            rc = subprocess.run(["wine", *args], env=self.env, stdout=self.log, stderr=self.log, timeout=120).returncode
        except subprocess.TimeoutExpired:
            subprocess.run(["wineserver", "-k"], env=self.env)
            rc = 124
        subprocess.run(["timeout", "60", "wineserver", "-w"], env=self.env)
        return rc

    def reg(self, *args):
        r = subprocess.run(["wine", "reg", *args], env=self.env, capture_output=True, text=True, timeout=60)
        return r.returncode, r.stdout.replace("\r", "")

    def value(self, key, name):
        rc, text = self.reg("query", key, "/v", name)
        if rc != 0:
            return None
        for line in text.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0] == name:
                return parts[2] if len(parts) == 3 else ""
        return None

    def key_exists(self, key):
        return self.reg("query", key)[0] == 0

    def set_simulator_entry(self, value):
        if value is None:
            self.reg("delete", SIM_KEY, "/v", "EXE Path", "/f")
        else:
            self.reg("add", SIM_KEY, "/v", "EXE Path", "/t", "REG_SZ", "/d", value, "/f")


def tree(folder):
    """Every file and folder under FOLDER, a file by a digest of its bytes."""
    found = {}
    for base, dirs, files in os.walk(folder):
        for d in dirs:
            found[os.path.relpath(os.path.join(base, d), folder) + "/"] = None
        for f in files:
            path = os.path.join(base, f)
            found[os.path.relpath(path, folder)] = hashlib.sha256(open(path, "rb").read()).hexdigest()
    return found


def package_files(dist, version):
    """The files the setup carries: the package less its zip and itself."""
    skip = {f"Orbisight-{version}.zip", f"Orbisight-{version}-setup.exe"}
    return {k: v for k, v in tree(dist).items() if not k.endswith("/") and k not in skip}


def make_simulator(folder):
    """A simulator folder as the simulator has it, with a module of someone else's."""
    shutil.rmtree(folder, ignore_errors=True)
    for sub in ("Aircraft", "Scenery", "Sound", "Gauges", "Effects", "Modules"):
        os.makedirs(os.path.join(folder, sub))
    host = os.path.join(TOP, "build", "win32", "testhost", "testhost.exe")
    if os.path.exists(host):
        shutil.copy(host, os.path.join(folder, "FS9.EXE"))
    else:
        open(os.path.join(folder, "FS9.EXE"), "wb").write(b"MZ")
    open(os.path.join(folder, "Modules", "Other.dll"), "wb").write(b"another add-on's module")


def write(folder, files):
    for rel, data in files.items():
        path = os.path.join(folder, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "wb").write(data)


def installed(sim, files):
    now = tree(sim)
    return all(now.get(rel) == digest for rel, digest in files.items())


def finding_the_folder(wine, out, setup, files):
    """Where the setup puts the module: the simulator's registry entry, a
    folder given on the command line, and nowhere when neither holds FS9.EXE.
    (The folders of the /D= cases have no blank in their names: a blank would
    need the raw command line the user types, which wine's argument list
    cannot give, and the simulator's entry is tried with one.)"""
    located = os.path.join(out, "located")
    sim, other = os.path.join(located, "Flight Simulator 9"), os.path.join(located, "Not the simulator")
    sim_d, other_d = os.path.join(located, "FS9"), os.path.join(located, "Elsewhere")
    cases = [
        ("the entry names the folder, as the simulator writes it", sim, other, winpath(sim) + "\\", [], 0, True),
        ("the entry names FS9.EXE itself", sim, other, winpath(sim) + "\\FS9.EXE", [], 0, True),
        ("the entry names a folder without FS9.EXE, /D= names the simulator's",
         sim_d, other_d, winpath(other_d) + "\\", ["/D=" + winpath(sim_d)], 0, True),
        ("the entry names a folder without FS9.EXE", sim, other, winpath(other) + "\\", [], 2, False),
        ("no entry", sim, other, None, [], 2, False),
        ("/D= names a folder without FS9.EXE over a good entry",
         sim_d, other_d, winpath(sim_d) + "\\", ["/D=" + winpath(other_d)], 2, False),
    ]
    for what, sim, other, entry, args, want_rc, want_installed in cases:
        make_simulator(sim)
        shutil.rmtree(other, ignore_errors=True)
        os.makedirs(other)
        before = tree(sim)
        wine.set_simulator_entry(entry)
        rc = wine.run(setup, "/S", *args)
        check(rc == want_rc, f"{what}: the setup ends with {rc}, expected {want_rc}")
        if want_installed:
            check(installed(sim, files), f"{what}: the package is in the simulator's folder")
        else:
            check(tree(sim) == before and tree(other) == {}, f"{what}: nothing is installed anywhere")
        check(wine.key_exists(UNINSTALL_KEY) == want_installed,
              f"{what}: the uninstaller is {'' if want_installed else 'not '}registered")
        if want_installed:
            wine.run(os.path.join(sim, UNINSTALLER), "/S")


def install_upgrade_remove(wine, out, setup, files, version):
    """A first installation, an upgrade over the user's files, a removal that
    keeps them and one that takes them."""
    sim = os.path.join(out, "Microsoft Games", "Flight Simulator 9")
    make_simulator(sim)
    original = tree(sim)
    wine.set_simulator_entry(winpath(sim) + "\\")
    wine.reg("delete", MODULE_KEY, "/f")

    check(wine.run(setup, "/S") == 0, "first installation: the setup ends with 0")
    check(installed(sim, files), "first installation: every file of the package in its place, byte for byte")
    check(os.path.isfile(os.path.join(sim, UNINSTALLER)), "first installation: the uninstaller beside FS9.EXE")
    check(set(tree(sim)) - set(original) - set(files) - {UNINSTALLER, "Orbisight/", "Orbisight/Sound/"} == set(),
          "first installation: nothing else is put")
    for name, want in [("DisplayName", "Orbisight 2004"), ("DisplayVersion", version),
                       ("InstallLocation", winpath(sim)),
                       ("UninstallString", '"' + winpath(sim) + "\\" + UNINSTALLER + '"')]:
        got = wine.value(UNINSTALL_KEY, name)
        check(got == want, f"the list of programs: {name} is {got!r}, expected {want!r}")

    # The user's files, the module's settings, and an older module's files.
    write(sim, USER_FILES)
    write(sim, {OWN_SOUND: b"RIFF mine"})
    write(sim, {"Modules/Orbisight.dll": b"an older module", "Orbisight/Sound/Walk.wav": b"an older sound"})
    wine.reg("add", MODULE_KEY, "/v", "FlyByDuration", "/t", "REG_SZ", "/d", "23", "/f")
    users = {k: v for k, v in tree(sim).items() if k in USER_FILES or k == OWN_SOUND}

    check(wine.run(setup, "/S") == 0, "upgrade: the setup ends with 0")
    check(installed(sim, files), "upgrade: the older module and sound replaced by the package's")
    check(installed(sim, users), "upgrade: the user's bindings, backup, log, view file, profile and own sound kept")
    check(wine.value(MODULE_KEY, "FlyByDuration") == "23", "upgrade: the module's settings kept")

    check(wine.run(os.path.join(sim, UNINSTALLER), "/S") == 0, "removal keeping the user's files: ends with 0")
    left = tree(sim)
    check(not any(rel in left for rel in files) and UNINSTALLER not in left,
          "removal keeping the user's files: every file the setup put is gone")
    check(installed(sim, users), "removal keeping the user's files: the user's files kept")
    check(installed(sim, original), "removal keeping the user's files: the simulator's own files and folders kept")
    check(wine.value(MODULE_KEY, "FlyByDuration") == "23", "removal keeping the user's files: the settings kept")
    check(not wine.key_exists(UNINSTALL_KEY), "removal: gone from the list of programs")

    check(wine.run(setup, "/S") == 0, "installation again: the setup ends with 0")
    check(wine.run(os.path.join(sim, UNINSTALLER), "/S", "/REMOVEUSERFILES") == 0,
          "removal with the user's files: ends with 0")
    expected = dict(original, **{"Orbisight/": None, "Orbisight/Sound/": None, OWN_SOUND: users[OWN_SOUND]})
    left = tree(sim)
    check(left == expected, "removal with the user's files: the folder as before the first installation, "
          f"but for the user's own sound (differences: {sorted(set(left) ^ set(expected))})")
    check(not wine.key_exists(MODULE_KEY), "removal with the user's files: the module's settings key gone")
    check(not wine.key_exists(UNINSTALL_KEY), "removal with the user's files: gone from the list of programs")


def main():
    dist, out = (os.path.abspath(a) for a in sys.argv[1:3])
    version = subprocess.run(["bash", os.path.join(TOP, "tools", "package-version.sh")],
                             check=True, capture_output=True, text=True).stdout.strip()
    setup = os.path.join(dist, f"Orbisight-{version}-setup.exe")
    if not os.path.isfile(setup):
        print(f"no setup program in {dist} (make package): skipped")
        return 77
    if shutil.which("wine") is None or shutil.which("wineserver") is None:
        print("wine missing: skipped")
        return 77
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    wine = Wine(out)
    files = package_files(dist, version)
    install_upgrade_remove(wine, out, setup, files, version)
    finding_the_folder(wine, out, setup, files)
    shutil.rmtree(wine.prefix, ignore_errors=True)
    print(f"{len(failures)} failed" if failures else "installer ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

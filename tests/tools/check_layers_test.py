#!/usr/bin/env python3
"""The layer check itself, run over small trees: each bad include is found
wherever it stands (a source, a header, a resource script, a folder a level
down), and a tree whose includes all point down passes."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check-layers.py")

# (what the case shows, {file: text}, whether the check must fail)
CASES = [
    ("includes that point down pass",
     {"src/module/A.cpp": '#include "ui/B.h"\n#include "ports/C.h"\n',
      "src/ui/B.h": '#include "math/D.h"\n', "src/ports/C.h": "", "src/math/D.h": ""}, False),
    ("an upward include in a source fails",
     {"src/math/A.cpp": '#include "module/B.h"\n', "src/module/B.h": ""}, True),
    ("an upward include in a header fails",
     {"src/ports/A.h": '  #  include "pilot/B.h"\n', "src/pilot/B.h": ""}, True),
    ("an upward include in a resource script fails",
     {"src/settings/A.rc": '#include "ui/Resources.h"\n', "src/ui/Resources.h": ""}, True),
    ("a port that includes its Windows adapter fails",
     {"src/ports/A.h": '#include "ports/win32/B.h"\n', "src/ports/win32/B.h": ""}, True),
    ("a folder with no layer fails",
     {"src/gadgets/A.h": ""}, True),
    ("the test host is checked too",
     {"testhost/world/A.h": '#include "steps/B.h"\n', "testhost/steps/B.h": ""}, True),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    failures = 0
    for what, files, must_fail in CASES:
        code, out = run(files)
        if (code != 0) != must_fail:
            failures += 1
            print(f"FAIL: {what}: exit {code}\n{out}")
    print("layer check cases: " + ("all as expected" if failures == 0 else f"{failures} wrong"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

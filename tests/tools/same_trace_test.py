#!/usr/bin/env python3
"""The same-trace check of a scenario run twice: the runs' own texts (the
folder, the free port) are set aside, and nothing else. A port that happens
to read like part of an address (20000 in 0x2720000) must not be taken out
of the address in one run only."""
import json
import os
import subprocess
import sys
import tempfile

TOOL = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "trace_tool.py")


def trace(root, port, extra=None):
    rows = [
        {"type": "event", "event": "start", "frame": -1, "t": 0.0, "root": root + "\\sim"},
        {"type": "event", "event": "seedRegistry", "frame": -1, "t": 0.0, "name": "HeadTrackerPort",
         "freePort": port},
        {"type": "event", "event": "hostMemory", "frame": -1, "t": 0.0,
         "modules": [{"name": "WINDOW.DLL", "entry": "0x2720000"}], "listen": "127.0.0.1:" + port},
    ]
    if extra:
        rows.append(extra)
    return "".join(json.dumps(r) + "\n" for r in rows)


def same(a, b):
    with tempfile.TemporaryDirectory() as d:
        pa, pb = os.path.join(d, "a.jsonl"), os.path.join(d, "b.jsonl")
        open(pa, "w").write(a)
        open(pb, "w").write(b)
        return subprocess.run([sys.executable, TOOL, "same-trace", pa, pb], capture_output=True).returncode == 0


CASES = [
    ("the runs' folders and ports set aside", trace("C:\\x\\run", "23760"), trace("C:\\x\\again", "23761"), True),
    ("a port that reads like a part of an address leaves the address alone",
     trace("C:\\x\\run", "23760"), trace("C:\\x\\again", "20000"), True),
    ("any other difference is found", trace("C:\\x\\run", "23760"),
     trace("C:\\x\\again", "23761", {"type": "event", "event": "key", "t": 1.0}), False),
]

failed = 0
for what, a, b, want in CASES:
    if same(a, b) != want:
        print("FAIL", what)
        failed += 1
print("%d passed, %d failed" % (len(CASES) - failed, failed))
sys.exit(1 if failed else 0)

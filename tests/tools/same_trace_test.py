#!/usr/bin/env python3
"""The comparison of a scenario's two runs: what is the run's own (its free
port) is left out, and only that. A port's digits inside an address are not a
port, and a real difference is still one."""
import json
import os
import subprocess
import sys
import tempfile

TOOL = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "trace_tool.py")


def trace(port, frame_field):
    return [{"type": "event", "event": "seedRegistry", "freePort": str(port)},
            {"type": "event", "event": "listen", "port": port, "text": "port %d taken" % port,
             "address": "0x2724000"},
            {"type": "frame", "frame": 1, "view": frame_field}]


CASES = [
    ("the ports differ, nothing else", trace(24000, 1.0), trace(24016, 1.0), 0),
    ("one run's port stands inside an address both share", trace(24000, 1.0), trace(31000, 1.0), 0),
    ("a frame differs", trace(24000, 1.0), trace(24016, 1.5), 1),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for n, (what, a, b, expected) in enumerate(CASES):
            paths = []
            for side, rows in (("a", a), ("b", b)):
                path = os.path.join(folder, "%d%s.jsonl" % (n, side))
                with open(path, "w", encoding="utf-8") as f:
                    f.writelines(json.dumps(r) + "\n" for r in rows)
                paths.append(path)
            done = subprocess.run([sys.executable, TOOL, "same-trace"] + paths, capture_output=True, text=True)
            if done.returncode != expected:
                failures += 1
                print("FAIL: %s: exit %d\n%s" % (what, done.returncode, done.stdout))
    print("same-trace cases: " + ("all as expected" if failures == 0 else "%d wrong" % failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The benchmark table of `make bench`.

  bench.py scenarios OUTDIR
      writes the generated heavy scenarios (thousands of scenery objects, hundreds
      of traffic aircraft) into OUTDIR
  bench.py table NATIVE.json RUNS RUN...
      prints the native benchmarks against the bare-I/O tick, and the DLL's cost
      per frame in the test host from the trace summaries of RUN.1 to RUN.RUNS
      (the quietest of them, with the spread of their medians)
"""
import json
import math
import os
import sys

FRAME_60FPS_US = 1e6 / 60.0


def walking_scenario(objects):
    # Roofs 60 m apart on a square grid around the aircraft; the pilot steps
    # out and walks north across them.
    side = int(math.ceil(math.sqrt(objects)))
    scenery = []
    for i in range(objects):
        row, col = divmod(i, side)
        scenery.append({"shape": "roof", "north": (row - side / 2) * 60.0 + 25.0, "east": (col - side / 2) * 60.0,
                        "alt": 130, "width": 10, "depth": 10, "height": 6})
    return {
        "name": "bench-walking-%d" % objects,
        "fps": 30, "duration": 23, "timing": True, "timingFrom": 5, "paintEvery": 0,
        "registry": {"InternalViewActive": "1", "ViewTurbOn": "0", "GroundTurbOn": "0", "BuffetTurbOn": "0"},
        "files": {"Orbisight2004.cfg": {"text": ["[Keyboard]", "", "ToggleExternalView=E", "PilotForward=UP,DOUBLE", ""]}},
        "scenery": scenery,
        "steps": [{"t": 3.0, "do": "key", "key": "E"}, {"t": 4.0, "do": "key", "key": "UP", "hold": 18.0}],
    }


def traffic_scenario(count):
    # Aircraft on a ring of 2 to 12 km around the user, tracked from 3 s on.
    traffic = []
    for i in range(count):
        a = 2 * math.pi * i / count
        r = 2000.0 + 10000.0 * (i % 7) / 6.0
        traffic.append({"name": "T%03d" % i, "track": [{"t": 0, "east": r * math.sin(a), "north": r * math.cos(a),
                                                         "above": 300}]})
    return {
        "name": "bench-traffic-%d" % count,
        "fps": 30, "duration": 23, "timing": True, "timingFrom": 5, "paintEvery": 0,
        "registry": {"InternalViewActive": "1", "FlyByActive": "0"},
        "files": {"Orbisight2004.cfg": {"text": ["[Keyboard]", "", "ToggleTrafficView=T", ""]}},
        "traffic": traffic,
        "steps": [{"t": 3.0, "do": "key", "key": "T"}],
    }


def write_scenarios(outdir):
    os.makedirs(outdir, exist_ok=True)
    for s in (walking_scenario(5000), traffic_scenario(512)):
        with open(os.path.join(outdir, s["name"][len("bench-"):] + ".json"), "w") as f:
            json.dump(s, f)
    return 0


def native_rows(path):
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return []
    rows = [(b["name"], b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]])
            for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
    return rows


def summary(rundir):
    """The run's summary event, with the median of VirtualQuery calls per timed frame added."""
    found, queries = None, []
    try:
        with open(os.path.join(rundir, "trace.jsonl"), encoding="utf-8", errors="replace") as f:
            rows = [json.loads(line) for line in f if line.strip()]
    except (OSError, ValueError):
        return None
    for row in rows:
        if row.get("event") == "summary":
            found = row
    if found and found.get("timing"):
        start = found["timing"]["from"]
        queries = sorted(r.get("queries", 0) for r in rows if r.get("type") == "frame" and r["t"] >= start - 1e-9)
        found["queriesMedian"] = queries[len(queries) // 2] if queries else None
    return found


def print_table(native_json, runs, names):
    rows = native_rows(native_json)
    base = next((t for n, t in rows if n == "BM_BareIoTick"), None)
    print("Native frame tick over the simulated host (Google Benchmark)")
    print("  %-40s %12s %10s" % ("case", "time", "x bare I/O"))
    for name, t in rows:
        ratio = "%.1f" % (t / base) if base else "-"
        print("  %-40s %10.0f ns %10s" % (name, t, ratio))
    print()
    print("The DLL in the test host under Wine: the frame message less an ignored message sent after it")
    print("  (the quietest of %d runs; spread: the lowest and highest of their medians)" % runs)
    print("  %-18s %7s %10s %13s %10s %12s %12s %10s %8s" % (
        "scenario", "frames", "median us", "spread", "p99 us", "% of 60 fps", "frame msg us", "ignored us",
        "queries"))
    for d in names:
        found = [s for s in (summary("%s.%d" % (d, i)) for i in range(1, runs + 1)) if s and s.get("timing")]
        name = os.path.basename(d.rstrip("/"))
        if not found:
            print("  %-18s %7s" % (name, "no run"))
            continue
        medians = [s["timing"]["moduleUs"]["median"] for s in found]
        s = min(found, key=lambda x: x["timing"]["moduleUs"]["median"])
        t = s["timing"]
        m = t["moduleUs"]
        print("  %-18s %7d %10.1f %13s %10.1f %11.2f%% %12.1f %10.1f %8s" % (
            name, t["frames"], m["median"], "%.1f-%.1f" % (min(medians), max(medians)), m["p99"],
            100.0 * m["median"] / FRAME_60FPS_US, t["frameMessageUs"]["median"], t["ignoredMessageUs"]["median"],
            s.get("queriesMedian")))
    print("  (queries: the module's VirtualQuery calls in the median frame)")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "scenarios":
        return write_scenarios(argv[2])
    if len(argv) >= 4 and argv[1] == "table":
        return print_table(argv[2], int(argv[3]), argv[4:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

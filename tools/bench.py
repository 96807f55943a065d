#!/usr/bin/env python3
"""The benchmark table of `make bench`.

  bench.py scenarios OUTDIR STATIC_DIR
      writes the generated scenarios into OUTDIR: the heavy ones (500 to
      50,000 scenery objects, 64 to 2,048 traffic aircraft), the head
      tracker's (off, listening, a 250 Hz sender, a flood; paced on the wall
      clock) and the sound device's (the frames that open it; those that try
      again without one), the cockpit without a sound device (the names
      nosound-*: run before a sound server is up); and, of every scenario
      (STATIC_DIR's among them) that runs its frames back to back, a copy
      paced at the scenario's rate on the wall clock, NAME-paced, cut to its
      first PACED_SECONDS (a paced run takes its length in real time)
  bench.py table NATIVE.json RUNS RUN...
      prints the native benchmarks against the bare-I/O tick, the module's own
      tick as the measurement build's cycle counter gives it (back to back and
      paced, the median of the runs' medians and their spread), the DLL's cost
      per frame in the test host from the message times of RUN.1 to RUN.RUNS
      (the quietest of them, with the spread of their medians), the Windows
      build's head-feel frames (win32-ticks.txt beside NATIVE.json), and the
      targets with today's figures (the paced ticks)
"""
import copy
import functools
import json
import math
import os
import re
import sys

FRAME_60FPS_US = 1e6 / 60.0
PACED_SECONDS = 12.0
# The frames of the traffic scenarios' first listing: tracking goes on at 3 s,
# and a listing takes 16 frames at most.
FIRST_LISTING = (3.0, 4.0)


def walking_scenario(objects, free_camera=False):
    # Roofs 60 m apart on a square grid around the aircraft; the pilot steps
    # out and walks north across them (or the free camera flies north across
    # them at the walker's speed and eye height).
    side = int(math.ceil(math.sqrt(objects)))
    scenery = []
    for i in range(objects):
        row, col = divmod(i, side)
        scenery.append({"shape": "roof", "north": (row - side / 2) * 60.0 + 25.0, "east": (col - side / 2) * 60.0,
                        "alt": 130, "width": 10, "depth": 10, "height": 6})
    toggle = "ToggleFreeCamera=E" if free_camera else "ToggleExternalView=E"
    return {
        "name": ("bench-free-camera-%d" if free_camera else "bench-walking-%d") % objects,
        "fps": 30, "duration": 23, "timing": True, "timingFrom": 5, "paintEvery": 0,
        "registry": {"InternalViewActive": "1", "ViewTurbOn": "0", "GroundTurbOn": "0", "BuffetTurbOn": "0",
                     "FreeCameraSpeed": "5"},
        "files": {"Orbisight2004.cfg": {"text": ["[Keyboard]", "", toggle, "PilotForward=UP,DOUBLE", ""]}},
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


def cockpit_base(name, duration, registry=None):
    # The cockpit scenario's frame: the virtual cockpit, the aircraft climbing.
    r = {"InternalViewActive": "1", "ViewTurbOn": "1", "GroundTurbOn": "1", "BuffetTurbOn": "1"}
    r.update(registry or {})
    return {
        "name": name, "fps": 30, "duration": duration, "timing": True, "timingFrom": 3, "paintEvery": 0,
        "registry": r,
        "aircraft": {"start": {"alt": 300, "vz": 60, "heading": 90},
                     "segments": [{"until": duration, "to": {"heading": 180, "alt": 900, "bank": 20}}]},
    }


def tracker_scenario(kind):
    # The head tracker off, listening with nothing sent, a tracker sending 250
    # poses a second from a thread of its own (opentrack's rate), and a flood
    # of 300 datagrams sent between every two frames; all paced on the wall
    # clock, so that the receiving thread has the time between frames it
    # would have in the simulator.
    s = cockpit_base("bench-tracker-" + kind, 23, {"HeadTrackerOn": "0" if kind == "off" else "1",
                                                    "HeadTrackerPort": "free"})
    s["pace"] = "wall"
    pose = [1.0, 2.0, 3.0, 10.0, 5.0, 1.0]
    if kind == "250hz":
        s["steps"] = [{"t": 2.5, "do": "poseStream", "pose": pose, "rate": 250, "for": 21}]
    elif kind == "flood":
        s["steps"] = [{"t": 2.5, "do": "pose", "pose": pose, "until": 23, "count": 300, "traceEach": False}]
    return s


def sound_scenario(name):
    # The frames around the opening of the sound device at 5 s of the
    # module's run (with a device: it opens; without one: it is tried again
    # every 5 s), paced on the wall clock so that the opening thread runs
    # beside the frames as it would in the simulator.
    s = cockpit_base(name, 23)
    s["pace"] = "wall"
    return s


def read_scenario(path):
    # Scenario files may carry // comments, as the host allows.
    with open(path, encoding="utf-8") as f:
        return json.loads(re.sub(r"^\s*//.*$", "", f.read(), flags=re.M))


def paced_copy(s):
    """The scenario's frames at its own rate on the wall clock, as the
    simulator paces them (caches go cold between frames), cut short."""
    p = copy.deepcopy(s)
    p["name"] = s.get("name", "bench") + "-paced"
    p["pace"] = "wall"
    p["duration"] = min(s.get("duration", PACED_SECONDS), PACED_SECONDS)
    p["steps"] = [step for step in s.get("steps", []) if step.get("t", 0) < p["duration"]]
    return p


def write_scenarios(outdir, static_dir):
    os.makedirs(outdir, exist_ok=True)
    for f in os.listdir(outdir):
        if f.endswith(".json"):
            os.remove(os.path.join(outdir, f))
    made = [(walking_scenario(n), "walking-%d" % n) for n in (500, 5000, 20000, 50000)]
    made += [(walking_scenario(5000, free_camera=True), "free-camera-5000")]
    made += [(traffic_scenario(n), "traffic-%d" % n) for n in (64, 512, 2048)]
    made += [(read_scenario(os.path.join(static_dir, "cockpit.json")), "nosound-cockpit")]
    made += [(tracker_scenario(k), "tracker-" + k) for k in ("off", "idle", "250hz", "flood")]
    made += [(sound_scenario("bench-sound-open"), "sound-open"), (sound_scenario("bench-sound-retry"), "nosound-retry")]
    statics = [(read_scenario(os.path.join(static_dir, f)), f[:-5]) for f in sorted(os.listdir(static_dir))
               if f.endswith(".json")]
    made += [(paced_copy(s), name + "-paced") for s, name in made + statics if s.get("pace") != "wall"]
    for s, name in made:
        with open(os.path.join(outdir, name + ".json"), "w") as f:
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


def win32_rows(path):
    """The Windows build's frame timer: {"HeadFeel/PARTS": (ns, ratio to none on)}."""
    found = {}
    try:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[0].startswith("HeadFeel/"):
                    found[parts[0]] = (float(parts[1]), float(parts[2]))
    except OSError:
        pass
    return found


@functools.lru_cache(maxsize=None)
def read_run(rundir):
    """The run's summary event (with the median of VirtualQuery calls per timed
    frame added, and whether its frames were paced on the wall clock) and its
    frame rows."""
    found = None
    paced = False
    try:
        with open(os.path.join(rundir, "trace.jsonl"), encoding="utf-8", errors="replace") as f:
            rows = [json.loads(line) for line in f if line.strip()]
    except (OSError, ValueError):
        return None, []
    for row in rows:
        if row.get("event") == "summary":
            found = row
        elif row.get("event") == "timingFloor":
            paced = bool(row.get("paced"))
    if found:
        found["paced"] = paced
    frames = [r for r in rows if r.get("type") == "frame"]
    if found and found.get("timing"):
        start = found["timing"]["from"]
        queries = sorted(r.get("queries", 0) for r in frames if r["t"] >= start - 1e-9)
        found["queriesMedian"] = queries[len(queries) // 2] if queries else None
    return found, frames


def summary(rundir):
    return read_run(rundir)[0]


def quantile(values, share):
    """Of sorted values, the one below which the share lies (nearest rank)."""
    if not values:
        return None
    rank = int(math.ceil(share * len(values)))
    return values[min(len(values) - 1, max(rank, 1) - 1)]


def meter_run(rundir):
    """The measurement build's ticks of one run: the median and p99 of the
    timed frames, and every frame's (t, us)."""
    found, frames = read_run(rundir)
    if not found or not found.get("tickMeter"):
        return None
    start = found["timing"]["from"] if found.get("timing") else 0.0
    ticks = [(r["t"], r["tickUs"]) for r in frames if "tickUs" in r]
    timed = sorted(us for t, us in ticks if t >= start - 1e-9)
    if not timed:
        return None
    return {"median": quantile(timed, 0.5), "p99": quantile(timed, 0.99), "ticks": ticks, "paced": found["paced"]}


def across_runs(d, runs):
    """One scenario's runs: the median of their medians (and of their p99s),
    and the spread, (highest - lowest) / that median."""
    got = [m for m in (meter_run("%s.%d" % (d, i)) for i in range(1, runs + 1)) if m]
    if not got:
        return None
    medians = sorted(m["median"] for m in got)
    mid = quantile(medians, 0.5)
    return {"median": mid, "p99": quantile(sorted(m["p99"] for m in got), 0.5),
            "spread": 100.0 * (medians[-1] - medians[0]) / mid if mid else 0.0,
            "runs": got, "paced": got[0]["paced"]}


def longest_tick(run, start, end):
    found = [us for t, us in run["ticks"] if start <= t < end]
    return max(found) if found else None


def print_meter(names, runs):
    """The module's own tick per scenario, back to back and paced; returns
    {scenario: {"back": stats, "paced": stats}}."""
    rows = {}
    for d in names:
        name = os.path.basename(d.rstrip("/"))
        stats = across_runs(d, runs)
        if stats is None:
            continue
        base = name[:-len("-paced")] if name.endswith("-paced") else name
        rows.setdefault(base, {})["paced" if stats["paced"] else "back"] = stats
    print()
    print("The module's own frame tick under Wine: the measurement build's cycle counter read around it")
    print("  (median of the %d runs' medians; spread: their highest less their lowest, of that median;" % runs)
    print("   paced: the frames at the scenario's rate on the wall clock, as the simulator runs them, cut to")
    print("   the first %.0f s when the scenario itself runs back to back; the paced figure is the one the" % PACED_SECONDS)
    print("   targets mean)")
    print("  %-20s %12s %8s %12s %8s %10s %12s" % ("scenario", "back to back", "spread", "paced us", "spread",
                                                  "paced p99", "% of 60 fps"))

    def cell(stats, key):
        return ("%12.2f" % stats[key]) if stats else "%12s" % "-"

    def spread(stats):
        return ("%7.1f%%" % stats["spread"]) if stats else "%8s" % "-"

    for base, r in rows.items():
        b, p = r.get("back"), r.get("paced")
        print("  %-20s %s %s %s %s %10s %11s" % (
            base, cell(b, "median"), spread(b), cell(p, "median"), spread(p),
            "%.1f" % p["p99"] if p else "-", "%.2f%%" % (100.0 * p["median"] / FRAME_60FPS_US) if p else "-"))

    listing = [(base, r) for base, r in rows.items() if base.startswith("traffic-")]
    if listing:
        print()
        print("Traffic's first listing: the longest tick in %.1f-%.1f s (tracking goes on at %.1f s) against the" %
              (FIRST_LISTING[0], FIRST_LISTING[1], FIRST_LISTING[0]))
        print("  run's steady median (median of the runs; the runs' ratios in brackets)")
        for base, r in listing:
            for kind in ("back", "paced"):
                stats = r.get(kind)
                if not stats:
                    continue
                ratios = sorted(longest_tick(m, *FIRST_LISTING) / m["median"] for m in stats["runs"]
                                if longest_tick(m, *FIRST_LISTING) is not None and m["median"])
                longest = sorted(x for x in (longest_tick(m, *FIRST_LISTING) for m in stats["runs"]) if x is not None)
                if not ratios:
                    continue
                print("  %-20s %-12s longest %8.1f us, steady %7.1f us: %.2f x (%s)" % (
                    base, "back to back" if kind == "back" else "paced", quantile(longest, 0.5), stats["median"],
                    quantile(ratios, 0.5), ", ".join("%.2f" % x for x in ratios)))
    return rows


def quietest(d, runs):
    found = [(i, s) for i, s in ((i, summary("%s.%d" % (d, i))) for i in range(1, runs + 1)) if s and s.get("timing")]
    if not found:
        return None, None, []
    medians = [s["timing"]["moduleUs"]["median"] for _, s in found]
    i, s = min(found, key=lambda x: x[1]["timing"]["moduleUs"]["median"])
    return i, s, medians


def print_table(native_json, runs, names):
    rows = native_rows(native_json)
    base = next((t for n, t in rows if n == "BM_BareIoTick"), None)
    print("Native frame tick over the simulated host (Google Benchmark)")
    print("  %-40s %12s %10s" % ("case", "time", "x bare I/O"))
    for name, t in rows:
        ratio = "%.1f" % (t / base) if base else "-"
        print("  %-40s %10.0f ns %10s" % (name, t, ratio))
    win32 = win32_rows(os.path.join(os.path.dirname(native_json), "win32-ticks.txt"))
    if win32:
        print()
        print("The head-feel frames built by the DLL's compiler, under Wine, without the host's messages")
        print("  (median of the rounds, the cases in turns; ratio: the median of each round's ratio to none on)")
        print("  %-40s %12s %10s" % ("case", "time", "x none on"))
        for name, (t, r) in win32.items():
            print("  %-40s %10.0f ns %10.3f" % (name, t, r))
    print()
    print("The DLL in the test host under Wine: the frame message less an ignored message sent after it,")
    print("  less the host's own floor (the same through a module that does nothing, measured in each run)")
    print("  (the quietest of %d runs; spread: the lowest and highest of their medians)" % runs)
    print("  %-16s %7s %10s %13s %10s %12s %11s %10s %8s %8s" % (
        "scenario", "frames", "median us", "spread", "p99 us", "% of 60 fps", "frame msg", "ignored", "floor", "queries"))
    medians = {}
    spreads = {}
    for d in names:
        name = os.path.basename(d.rstrip("/"))
        i, s, all_medians = quietest(d, runs)
        if s is None:
            print("  %-16s %7s" % (name, "no run"))
            continue
        t = s["timing"]
        m = t["moduleUs"]
        medians[name] = m["median"]
        spreads[name] = "%.1f-%.1f" % (min(all_medians), max(all_medians))
        print("  %-16s %7d %10.1f %13s %10.1f %11.2f%% %11.1f %10.1f %8.2f %8s" % (
            name, t["frames"], m["median"], spreads[name], m["p99"],
            100.0 * m["median"] / FRAME_60FPS_US, t["frameMessageUs"]["median"], t["ignoredMessageUs"]["median"],
            t.get("floorUs", 0.0), s.get("queriesMedian")))
    print("  (floor: the median frame message less the median ignored message through a module whose hooks")
    print("   only pass the message on; queries: the module's VirtualQuery calls in the median frame)")

    meter = print_meter(names, runs)

    def paced(name):
        stats = meter.get(name, {}).get("paced")
        return stats["median"] if stats else None

    # The frames the sound device costs: the first second of the module's
    # sound frames (it starts them 5 s into its run) with a device, and each
    # try again (every 5 s) without one; the longest tick, median of the runs.
    def longest_sound(name, moments):
        stats = meter.get(name, {}).get("paced")
        if not stats:
            return None
        found = []
        for m in stats["runs"]:
            first = m["ticks"][0][0] if m["ticks"] else 0.0
            # The module counts its first frame as a whole second (the
            # interval it measures is capped there), the rest as they come.
            at = [us for t, us in m["ticks"] if any(x <= t - first + 1.0 < x + 1.0 for x in moments)]
            if at:
                found.append(max(at))
        return quantile(sorted(found), 0.5)

    sound = {"sound-open": longest_sound("sound-open", [5.0]),
             "nosound-retry": longest_sound("nosound-retry", [5.0, 10.0, 15.0, 20.0])}
    print()
    print("Targets (the module's own tick, paced; median of %d runs)" % runs)
    print("  | case | today | target |")
    print("  |---|---|---|")

    def fmt(v, unit=" µs"):
        return "-" if v is None else ("%.1f%s" % (v, unit))

    def ratio(a, b):
        return None if a is None or b in (None, 0) else a / b

    native = dict(rows)
    print("  | cockpit | %s | ≤ 6 µs |" % fmt(paced("cockpit")))
    w05, w5, w20, w50 = (paced("walking-%d" % n) for n in (500, 5000, 20000, 50000))
    print("  | walking over 5,000 objects | %s (5,000 / 500: %s) | ≤ 25 µs, and 5,000 ≤ 1.5 × 500 |" % (
        fmt(w5), fmt(ratio(w5, w05), "×")))
    print("  | walking over 20,000 / 50,000 objects | %s / %s (50,000 / 5,000: %s) | ≤ 30 µs each, "
          "50,000 ≤ 1.5 × 5,000 |" % (fmt(w20), fmt(w50), fmt(ratio(w50, w5), "×")))
    free5 = paced("free-camera-5000")
    free_native, walk_native = native.get("BM_FrameTickFreeCamera/5000/0"), native.get("BM_FrameTickWalking/5000")
    print("  | free camera over 5,000 objects, less the walker's: native / the DLL in the test host | %s / %s |"
          " each ≤ +2 µs |" % (
              "-" if free_native is None or walk_native is None else "%+.2f µs" % ((free_native - walk_native) / 1000.0),
              "-" if free5 is None or w5 is None else "%+.1f µs" % (free5 - w5)))
    t512, t64, t2048 = paced("traffic-512"), paced("traffic-64"), paced("traffic-2048")
    print("  | 512 traffic aircraft | %s (512 / 64: %s; 2,048: %s) | ≤ 100 µs, and 512 ≤ 6 × 64 |" % (
        fmt(t512), fmt(ratio(t512, t64), "×"), fmt(t2048)))
    first = meter.get("traffic-512", {}).get("paced")
    first_ratio = None
    if first:
        ratios = sorted(longest_tick(m, *FIRST_LISTING) / m["median"] for m in first["runs"]
                        if longest_tick(m, *FIRST_LISTING) is not None and m["median"])
        first_ratio = quantile(ratios, 0.5)
    print("  | traffic first listing, 512 aircraft | %s | ≤ 2 × steady |" % fmt(first_ratio, " × steady"))
    off = paced("tracker-off")
    plus = []
    for k in ("250hz", "idle", "flood"):
        v = paced("tracker-" + k)
        plus.append("-" if v is None or off is None else "%+.1f" % (v - off))
    print("  | head tracker on, 250 Hz sender / none / flood | %s µs | each ≤ +1 µs |" % " / ".join(plus))
    print("  | longest frame caused by the sound device (opening / retry without one) | %s / %s | ≤ 1 ms |" % (
        fmt(sound.get("sound-open")), fmt(sound.get("nosound-retry"))))
    feel, still = native.get("BM_FrameTickHeadFeel/15"), native.get("BM_FrameTickHeadFeel/0")
    dll_all = win32.get("HeadFeel/15", (None, None))[1] if win32 else None
    dll_on, dll_off = paced("cockpit-head-feel"), paced("cockpit-joystick")
    print("  | the head's motion all on: native / the DLL's code / the DLL in the test host | %s / %s / %s | ≤ +10 %% |" % (
        "-" if feel is None or not still else "%+.0f %%" % (100.0 * (feel / still - 1)),
        "-" if dll_all is None else "%+.1f %%" % (100.0 * (dll_all - 1)),
        "-" if dll_on is None or not dll_off else "%+.1f µs (%+.0f %%)" % (
            dll_on - dll_off, 100.0 * (dll_on / dll_off - 1))))
    axes_on, axes_off = native.get("BM_FrameTickJoystickAxes/1"), native.get("BM_FrameTickJoystickAxes/0")
    print("  | four controllers' axes bound and moving, against their buttons alone (native) | %s | ≤ +0.3 µs |" % (
        "-" if axes_on is None or axes_off is None else "%+.2f µs" % ((axes_on - axes_off) / 1000.0)))
    plain = native.get("BM_FrameTickVirtualCockpit")
    glide, filtered = native.get("BM_FrameTickCockpitGlide/0"), native.get("BM_FrameTickCockpitGlide/1")
    print("  | the cockpit frame with a view's glide running / and the tracker's filter on, native | %s / %s | ≤ +0.3 µs |" % (
        "-" if glide is None or plain is None else "%+.2f µs" % ((glide - plain) / 1000.0),
        "-" if filtered is None or plain is None else "%+.2f µs" % ((filtered - plain) / 1000.0)))
    turn_on, turn_off = native.get("BM_FrameTickHeadTurn/1"), native.get("BM_FrameTickHeadTurn/0")
    print("  | the cockpit frame in a banked turn with the look into the turn, the level horizon, the g-force and"
          " the touchdown on, against off (native) | %s | ≤ +0.5 µs |" % (
              "-" if turn_on is None or turn_off is None else "%+.2f µs" % ((turn_on - turn_off) / 1000.0)))
    heaviest = max((t for n, t in rows if n.startswith("BM_FrameTick") and "Walking" not in n and "Traffic" not in n
                    and "FreeCamera" not in n),
                   default=None)
    print("  | native heaviest tick | %s | ≤ 4 × bare |" % fmt(ratio(heaviest, base), " × bare"))
    spreads = [(stats["spread"], "%s %s" % (name, kind)) for name, r in meter.items() for kind, stats in r.items()]
    widest = max(spreads, default=None)
    print("  | spread of any row between runs | %s | ≤ 10 %% |" % (
        "-" if widest is None else "%.1f %% (%s)" % widest))
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "scenarios":
        return write_scenarios(argv[2], argv[3])
    if len(argv) >= 4 and argv[1] == "table":
        return print_table(argv[2], int(argv[3]), argv[4:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

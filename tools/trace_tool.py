#!/usr/bin/env python3
"""Reads and checks test host traces (JSON lines).

  trace_tool.py append-registry REGFILE TRACE KEY RUNMS
      adds the registry as `wine reg query KEY` printed it after the run
  trace_tool.py check SCENARIO TRACE
      checks the scenario's "expect" list against the trace; exit 1 on failure
  trace_tool.py same-trace TRACE1 TRACE2
      exit 1 unless two runs' traces hold the same rows in the same order (the
      wall-clock milliseconds, the run's folder and a free port it was given aside)
  trace_tool.py plot-data TRACE OUTDIR
      writes the columns the demo plot draws (path, camera, head angles, the
      eye's offset against the aircraft's accelerations)
  trace_tool.py walk-data TRACE OUTDIR
      writes the columns the walk plot draws (the walker's path and eye, the
      scenery's outlines and the surface height under the walker)
  trace_tool.py contact-frames TRACE COUNT [COLUMNS]
      prints COUNT film frame numbers for a contact sheet (more when the flight
      has more phases, up to full rows of COLUMNS): the middle of every phase
      first, the rest spread over the phases by their length
  trace_tool.py sound-files tones DIR | marker FILE
      makes the tone-coded test sounds of the twelve slots, or the host's marker tone
  trace_tool.py sound-pass SCENARIO OUT
      writes the scenario as a recorded run on the wall clock with the package's sounds,
      the ground rumble on and a steady wind (its film and pictures left out, so that
      the frames keep up with the clock)
  trace_tool.py sound-offset TRACE
      prints where the run's time 0 lies in its recording (sound.wav beside TRACE), in seconds
"""
import json
import math
import os
import re
import sys

import expectations

EARTH_RADIUS = 6367310.0


def read_trace(path):
    rows = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if line:
                rows.append(json.loads(line))
    return rows


def append_registry(regfile, trace, key, run_ms):
    values, types = {}, {}
    exists = False
    try:
        with open(regfile, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        text = ""
    for line in text.splitlines():
        line = line.rstrip("\r")
        if line.strip().upper().startswith("HKEY_LOCAL_MACHINE"):
            exists = True
        m = re.match(r"^    (.+?)    (REG_[A-Z_]+)(?:    (.*))?$", line)
        if m:
            values[m.group(1)] = m.group(3) or ""
            types[m.group(1)] = m.group(2)
    with open(trace, "a", encoding="utf-8") as f:
        f.write(json.dumps({"type": "event", "event": "registry", "key": key, "exists": exists,
                            "values": values, "types": types}) + "\n")
        f.write(json.dumps({"type": "event", "event": "run", "realMs": int(run_ms)}) + "\n")


# ---- checking --------------------------------------------------------------
# The expectation kinds live in expectations/, one handler each.

def check(scenario_path, trace_path):
    with open(scenario_path, encoding="utf-8") as f:
        text = f.read()
    # Scenario files may carry // comments, as the host allows.
    scenario = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))
    run = expectations.Run(read_trace(trace_path), scenario)
    run.folder = os.path.dirname(os.path.abspath(trace_path))  # the run's other outputs (sound.wav)
    failed = 0
    # Whatever a scenario says, these are faults of any run.
    builtin = [
        {"noEvent": "crash", "why": "the host or the module crashed"},
        {"noEvent": "hang", "why": "the UI thread stopped"},
        {"noEvent": "timeout", "why": "the run did not end in time"},
        {"noEvent": "error", "why": "the host reported an error"},
        {"noEvent": "threadWaitTimeout",
         "why": "a thread of the module neither took what the host handed it nor parked within the bound"},
        {"event": "summary", "why": "the run reached its end"},
    ]
    for e in builtin + scenario.get("expect", []):
        ok, msg = expectations.check(run, e)
        why = e.get("why", "")
        pending = e.get("pending")
        if ok:
            status = "ok" if not pending else "ok (marked pending: %s; the mark can go)" % pending
        elif pending:
            status = "PENDING (%s)" % pending
        else:
            status = "FAIL"
            failed += 1
        print("%-8s %s%s" % (status.split(" ")[0], msg, ("  -- " + why) if why else ""))
        if status.startswith("ok (") or status.startswith("PENDING"):
            print("         " + status)
    print("%d expectation(s) failed" % failed if failed else "all expectations hold")
    return 1 if failed else 0


# ---- plot data -------------------------------------------------------------

def local_metres(lat, lon, lat0, lon0):
    north = math.radians(lat - lat0) * EARTH_RADIUS
    dlon = (lon - lon0 + 540.0) % 360.0 - 180.0
    east = math.radians(dlon) * EARTH_RADIUS * math.cos(math.radians(lat0))
    return east, north


# The view kinds of the host's record: the cockpit's two, and the walking
# pilot's. A path step faster than this (metres a second) is a jump.
COCKPIT_KINDS = (1, 2)
WALKER_KIND = 1250
JUMP_SPEED = 340.0


def unwrapped(previous, degrees):
    """A compass heading turned on from the previous one by the shorter way,
    so that a turn through north is a line, not a jump of 360; the first one
    of a stretch in 0 to 360."""
    if previous is None:
        return degrees % 360.0
    return previous + (degrees - previous + 180.0) % 360.0 - 180.0


def plot_data(trace_path, outdir):
    rows = read_trace(trace_path)
    frames = [r for r in rows if r.get("type") == "frame"]
    if not frames:
        return 1
    lat0, lon0 = frames[0]["ac"]["lat"], frames[0]["ac"]["lon"]
    cams = 0
    poses = [r for r in rows if r.get("event") == "pose"]
    with open(outdir + "/tracker.dat", "w") as k:
        k.write("# t yaw pitch roll (the head tracker's poses as sent, degrees)\n")
        for r in poses:
            k.write("%.4f %.4f %.4f %.4f\n" % (r["t"], r["pose"][3], r["pose"][4], r["pose"][5]))
        if not poses:
            k.write("nan nan nan nan\n")
    with open(outdir + "/eye.dat", "w") as y:
        # The eye the module flies through the host's view (the walking pilot's
        # and the free camera's): a blank line between one outing and the next.
        y.write("# t east north alt (the host's eye in the walker's and the free camera's frames)\n")
        seen = None
        for r in frames:
            if (r.get("view") or {}).get("kind") != WALKER_KIND or not r.get("eye"):
                continue
            if seen is not None and r["t"] - seen > 0.5:
                y.write("\n")
            seen = r["t"]
            ye, yn = local_metres(r["eye"]["lat"], r["eye"]["lon"], lat0, lon0)
            y.write("%.4f %.3f %.3f %.2f\n" % (r["t"], ye, yn, r["eye"]["alt"]))
        if seen is None:
            y.write("nan nan nan nan\n")
    with open(outdir + "/path.dat", "w") as p, open(outdir + "/camera.dat", "w") as c, \
            open(outdir + "/head.dat", "w") as h:
        p.write("# t east north alt (a blank line where the aircraft jumps: a scripted move, not a flown leg)\n")
        c.write("# t east north alt\n")
        h.write("# t head_heading view_heading view_pitch aircraft_heading host_look_degrees zoom view_bank rolling"
                " walker_heading look_phase level_phase aircraft_bank neck_phase reach_phase\n")
        h.write("# the cockpit's angles (relative to the aircraft) only in cockpit frames, the walker's world\n"
                "# heading only in its own, turned on through 360 rather than wrapped\n")
        last = {}
        walker = None
        where = None
        # The phases of the head's own motion and of where the eye goes in the
        # cockpit (the neck; the lean, the duck and the box), marked on the
        # timelines.
        phases = sorted((r["t"], r.get("name", "")) for r in rows if r.get("event") == "phase")
        def in_phase(t, prefix):
            now = [name for start, name in phases if start <= t]
            return 1 if now and now[-1].startswith(prefix) else 0
        for r in frames:
            e, n = local_metres(r["ac"]["lat"], r["ac"]["lon"], lat0, lon0)
            if where is not None and math.hypot(e - where[1], n - where[2]) > JUMP_SPEED * max(r["t"] - where[0], 0.0) + 1.0:
                p.write("\n")
            where = (r["t"], e, n)
            p.write("%.4f %.3f %.3f %.2f\n" % (r["t"], e, n, r["ac"]["alt"]))
            if r.get("cam"):
                ce, cn = local_metres(r["cam"]["lat"], r["cam"]["lon"], lat0, lon0)
                c.write("%.4f %.3f %.3f %.2f\n" % (r["t"], ce, cn, r["cam"]["alt"]))
                cams += 1
            v = r.get("view") or {}
            rot = v.get("rot") or {}
            kind = v.get("kind")
            rolling = 1 if r["ac"]["onGround"] and r["ac"]["speed"] > 0 else 0
            nan = float("nan")
            cockpit = kind in COCKPIT_KINDS
            angles = {"head": v.get("head", 0.0) if cockpit else nan,
                      "heading": rot.get("heading", 0.0) if cockpit else nan,
                      "aircraft": r["ac"]["heading"]}
            # A relative angle that goes round from +180 to -180 is not a swing
            # across the picture: its line stops there and goes on.
            shown = {k: (nan if abs(a - last.get(k, a)) > 180 else a) for k, a in angles.items()}
            last = angles
            walker = unwrapped(walker, rot.get("heading", 0.0)) if kind == WALKER_KIND else None
            h.write("%.4f %.4f %.4f %.4f %.4f %.1f %.4f %.4f %d %.4f %d %d %.4f %d %d\n" % (
                r["t"], shown["head"], shown["heading"], rot.get("pitch", 0.0) if cockpit else nan, shown["aircraft"],
                45.0 * v.get("look", 0), v.get("zoom", 0.0), rot.get("bank", 0.0) if cockpit else nan, rolling,
                nan if walker is None else walker, in_phase(r["t"], "Look into the turn"),
                in_phase(r["t"], "Level horizon"), r["ac"].get("bank", 0.0), in_phase(r["t"], "Neck"),
                in_phase(r["t"], "Leaning") | in_phase(r["t"], "Cockpit box")))
        if cams == 0:
            # gnuplot wants at least one point; this one is off every axis.
            c.write("nan nan nan nan\n")
    motion_data(frames, outdir)
    print(cams)
    return 0


G = 9.80665
FEET = 0.3048


def body_to_world(v, pitch, heading, bank):
    """The host's body axes (x right, y up, z forward) into the world (east, up,
    north), for its attitude in degrees: positive pitch nose down, positive bank
    left wing down. The module's own rule."""
    b, p, h = math.radians(bank), math.radians(pitch), math.radians(heading)
    x1 = v[0] * math.cos(b) - v[1] * math.sin(b)
    y1 = v[0] * math.sin(b) + v[1] * math.cos(b)
    y2 = y1 * math.cos(p) - v[2] * math.sin(p)
    z2 = y1 * math.sin(p) + v[2] * math.cos(p)
    return (x1 * math.cos(h) + z2 * math.sin(h), y2, -x1 * math.sin(h) + z2 * math.cos(h))


def world_to_body(v, pitch, heading, bank):
    b, p, h = math.radians(bank), math.radians(pitch), math.radians(heading)
    x1 = v[0] * math.cos(h) - v[2] * math.sin(h)
    z1 = v[0] * math.sin(h) + v[2] * math.cos(h)
    y2 = v[1] * math.cos(p) + z1 * math.sin(p)
    z2 = -v[1] * math.sin(p) + z1 * math.cos(p)
    return (x1 * math.cos(b) + y2 * math.sin(b), -x1 * math.sin(b) + y2 * math.cos(b), z2)


def motion_data(frames, outdir):
    """motion.dat: the eye's offset from the reference eyepoint the module wrote
    (feet) and the aircraft's acceleration the seat gives beyond the 1 g of
    sitting still (g, on the aircraft's axes), worked out from the scripted
    velocities and attitude as the module works it out; a jump beyond 10 g in
    one frame (a scripted move) is left out."""
    last = None
    with open(outdir + "/motion.dat", "w") as m:
        m.write("# t eye_x eye_y eye_z accel_x accel_y accel_z (feet; g beyond sitting still)\n")
        for r in frames:
            a = r["ac"]
            eye = (r.get("view") or {}).get("eye") or [0.0, 0.0, 0.0]
            acc = (float("nan"),) * 3
            if all(isinstance(a.get(k), (int, float)) for k in ("vx", "vy", "vz", "pitch", "heading", "bank")):
                world = body_to_world((a["vx"] * FEET, a["vy"] * FEET, a["vz"] * FEET), a["pitch"], a["heading"], a["bank"])
                if last is not None and r["t"] > last[0]:
                    dt = r["t"] - last[0]
                    d = tuple((w - l) / dt for w, l in zip(world, last[1]))
                    if math.sqrt(sum(x * x for x in d)) <= 10 * G:
                        f = world_to_body((d[0], d[1] + G, d[2]), a["pitch"], a["heading"], a["bank"])
                        acc = (f[0] / G, f[1] / G - 1.0, f[2] / G)
                last = (r["t"], world)
            else:
                last = None
            m.write("%.4f %.5f %.5f %.5f %.4f %.4f %.4f\n" % ((r["t"],) + tuple(eye) + acc))


def sound_pass(scenario_path, out_path):
    with open(scenario_path, encoding="utf-8") as f:
        scenario = json.loads(re.sub(r"^\s*//.*$", "", f.read(), flags=re.M))
    pictures = {"film", "screenshot", "shot", "watch", "phase", "mark", "menuDump"}
    scenario["steps"] = [s for s in scenario.get("steps", []) if s.get("do") not in pictures]
    scenario["steps"].append({"t": 2.5, "do": "marker"})
    scenario["steps"].sort(key=lambda s: s["t"])
    scenario["clock"] = "real"
    scenario["sound"] = {"files": "shipped"}
    # The ground rumble is off by default; a steady wind is heard wherever the
    # view is outside the cockpit.
    scenario.setdefault("registry", {})["GroundTurbSoundOn"] = "1"
    scenario.setdefault("aircraft", {}).setdefault("start", {}).setdefault("wind", 8)
    scenario["name"] = scenario.get("name", "run") + "-sound"
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump(scenario, f, indent=1)
    return 0


WALK_METRES_PER_DEGREE = 111130.52399516014


def object_metres(o, lat0, lon0):
    """An object's placement in metres east and north of (lat0, lon0)."""
    east = (o["lon"] - lon0) * WALK_METRES_PER_DEGREE * math.cos(math.radians(lat0))
    north = (o["lat"] - lat0) * WALK_METRES_PER_DEGREE
    return east, north


def surface_of(o, x, z):
    """The height above the placement of the object's top surface over (x, z)
    metres from its placement point, or None off it (broken objects hold none)."""
    w, d = o["width"] / 2.0, o["depth"] / 2.0
    if o["kind"] not in ("roof", "deck", "box", "levels") or abs(x) > w or abs(z) > d:
        return None
    if o["kind"] == "deck":
        return o["height"] + (o["height2"] - o["height"]) * (z + d) / (2 * d)
    if o["kind"] == "levels":
        return max(o["height"], o["height2"]) if z >= 0 else o["height"]
    return o["height"]


def walk_data(trace_path, outdir):
    rows = read_trace(trace_path)
    frames = [r for r in rows if r.get("type") == "frame"]
    objects = next((r["objects"] for r in rows if r.get("event") == "scenery"), [])
    if not frames:
        return 1
    lat0, lon0 = frames[0]["ac"]["lat"], frames[0]["ac"]["lon"]
    placed = [(o, ) + object_metres(o, lat0, lon0) for o in objects]
    shapes = ("roof", "deck", "box", "levels")
    with open(outdir + "/objects.dat", "w") as f, open(outdir + "/broken.dat", "w") as b, \
            open(outdir + "/labels.dat", "w") as lab:
        f.write("# east north (one outline per block)\n")
        b.write("# east north: where a broken object would stand (its sound part, a roof 40 m wide, 3 m up)\n")
        for o, e, n in placed:
            if o["kind"] == "town":
                continue
            sound = o["kind"] in shapes
            w, d = (o["width"] / 2.0, o["depth"] / 2.0) if sound else (20.0, 20.0)
            out = f if sound else b
            for x, z in ((-w, -d), (w, -d), (w, d), (-w, d), (-w, -d)):
                out.write("%.3f %.3f\n" % (e + x, n + z))
            out.write("\n\n")
            if sound:
                lab.write('%.3f %.3f "%s %g m"\n' % (e, n + d + 1.0, o["kind"], max(o["height"], o["height2"])))
            else:
                # What the reader sees: an object whose collision data is
                # damaged, so the walker does not stand on it.
                lab.write('%.3f %.3f "damaged object (its parts loop back on themselves):"\n' % (e, n - 3.0))
                lab.write('%.3f %.3f "ignored: the walker stays on the ground"\n' % (e, n - 5.5))
    walked = 0
    with open(outdir + "/walk.dat", "w") as f:
        f.write("# t east north eye_alt surface_alt\n")
        for r in frames:
            v = r.get("view") or {}
            eye = r.get("eye")
            if v.get("kind") != 1250 or not eye:
                continue
            e, n = local_metres(eye["lat"], eye["lon"], lat0, lon0)
            surface = r["ac"]["ground"]
            for o, oe, on in placed:
                h = surface_of(o, e - oe, n - on)
                if h is not None:
                    surface = max(surface, o["alt"] + h)
            f.write("%.4f %.3f %.3f %.4f %.4f\n" % (r["t"], e, n, eye["alt"], surface))
            walked += 1
    print(walked)
    return 0 if walked else 1


def contact_frames(trace_path, count, columns=1):
    rows = read_trace(trace_path)
    filmed = [(r["t"], r["film"]) for r in rows if r.get("type") == "frame" and "film" in r]
    if not filmed:
        return 0
    end = filmed[-1][0]
    starts = sorted(r["t"] for r in rows if r.get("event") == "phase")
    if not starts or starts[0] > filmed[0][0]:
        starts.insert(0, filmed[0][0])
    phases = [(a, b) for a, b in zip(starts, starts[1:] + [end]) if b > a]
    # Every phase one frame; the frames left over go to the longest phases
    # (by length per frame already given), so each phase shows and the sheet
    # follows the flight's time.
    count = max(count, len(phases))  # never leave a phase out
    count = -(-count // columns) * columns  # and fill the sheet's last row
    given = [1] * len(phases)
    for _ in range(max(0, count - len(phases))):
        i = max(range(len(phases)), key=lambda k: (phases[k][1] - phases[k][0]) / (given[k] + 1))
        given[i] += 1
    picks = []
    for (a, b), n in zip(phases, given):
        for k in range(n):
            t = a + (b - a) * (k + 0.5) / n
            picks.append(min(filmed, key=lambda f: abs(f[0] - t))[1])
    for p in sorted(set(picks))[:count]:
        print(p)
    return 0


# What differs between two runs of one scenario by nature: how long they took
# on the wall clock, and the folder each ran in (as the host names it, which
# paths in the trace begin with).
RUN_OWN_KEYS = {"realMs"}


def same_trace(path_a, path_b):
    def without(value, own, key=""):
        """The value with the run's own texts (its folder, its free port) replaced.
        A port is replaced only as a whole number, never inside another one (an
        address such as 0x2724000 holds 24000), and a number only under a key
        that names a port."""
        if isinstance(value, str):
            for text, name in own:
                if name == "<port>":
                    value = re.sub(r"(?<![0-9A-Za-z])%s(?![0-9A-Za-z])" % re.escape(text), name, value)
                else:
                    value = value.replace(text, name)
            return value
        if isinstance(value, bool):
            return value
        if isinstance(value, int) and "port" in key.lower():
            return "<port>" if any(name == "<port>" and text == str(value) for text, name in own) else value
        if isinstance(value, list):
            return [without(v, own, key) for v in value]
        if isinstance(value, dict):
            return {k: without(v, own, k) for k, v in value.items()}
        return value

    def rows(path):
        trace = read_trace(path)
        root = next((r.get("root", "") for r in trace if r.get("event") == "start"), "")
        own = [(root.rsplit("\\", 1)[0] if "\\" in root else root, "<run>")] if root else []
        own += [(r["freePort"], "<port>") for r in trace if r.get("event") == "seedRegistry" and "freePort" in r]
        return [without({k: v for k, v in r.items() if k not in RUN_OWN_KEYS}, own) for r in trace]
    a, b = rows(path_a), rows(path_b)
    for i in range(min(len(a), len(b))):
        if a[i] != b[i]:
            print("the traces differ at row %d:\n  %s\n  %s" % (i + 1, json.dumps(a[i])[:300], json.dumps(b[i])[:300]))
            return 1
    if len(a) != len(b):
        print("the traces have %d and %d rows" % (len(a), len(b)))
        return 1
    print("the two runs' traces are the same: %d rows" % len(a))
    return 0


def main(argv):
    expectations.load_all()
    if len(argv) >= 6 and argv[1] == "append-registry":
        append_registry(argv[2], argv[3], argv[4], argv[5])
        return 0
    if len(argv) == 4 and argv[1] == "check":
        return check(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "same-trace":
        return same_trace(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "sound-files":
        from expectations import sound
        sound.make_files(argv[2], argv[3])
        return 0
    if len(argv) == 4 and argv[1] == "sound-pass":
        return sound_pass(argv[2], argv[3])
    if len(argv) == 3 and argv[1] == "sound-offset":
        from expectations import sound
        run = expectations.Run(read_trace(argv[2]))
        run.folder = os.path.dirname(os.path.abspath(argv[2]))
        rec, why = sound.recording_of(run)
        if rec is None:
            print(why, file=sys.stderr)
            return 1
        print("%.3f" % run.offset)
        return 0
    if len(argv) == 4 and argv[1] == "plot-data":
        return plot_data(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "walk-data":
        return walk_data(argv[2], argv[3])
    if len(argv) in (4, 5) and argv[1] == "contact-frames":
        return contact_frames(argv[2], int(argv[3]), int(argv[4]) if len(argv) == 5 else 1)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

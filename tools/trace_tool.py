#!/usr/bin/env python3
"""Reads and checks test host traces (JSON lines).

  trace_tool.py append-registry REGFILE TRACE KEY RUNMS
      adds the registry as `wine reg query KEY` printed it after the run
  trace_tool.py check SCENARIO TRACE
      checks the scenario's "expect" list against the trace; exit 1 on failure
  trace_tool.py plot-data TRACE OUTDIR
      writes the columns the demo plot draws (path, camera, head angles)
"""
import json
import math
import re
import sys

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

def lookup(row, path):
    """'view.eye.2' -> row['view']['eye'][2]; None when absent."""
    value = row
    for part in path.split("."):
        if isinstance(value, list):
            try:
                value = value[int(part)]
            except (ValueError, IndexError):
                return None
        elif isinstance(value, dict):
            if part not in value:
                return None
            value = value[part]
        else:
            return None
    return value


def matches(value, cond, row):
    """One condition on one value: eq, ne, near/tol, min, max, contains, notContains, eqField, absent."""
    if "eq" in cond and value != cond["eq"]:
        return False
    if "ne" in cond and value == cond["ne"]:
        return False
    if "near" in cond:
        if not isinstance(value, (int, float)) or abs(value - cond["near"]) > cond.get("tol", 1e-6):
            return False
    if "min" in cond and (not isinstance(value, (int, float)) or value < cond["min"]):
        return False
    if "max" in cond and (not isinstance(value, (int, float)) or value > cond["max"]):
        return False
    if "contains" in cond and (value is None or cond["contains"] not in value):
        return False
    if "notContains" in cond and value is not None and cond["notContains"] in value:
        return False
    if "eqField" in cond and value != lookup(row, cond["eqField"]):
        return False
    if "absent" in cond and (value is None) != bool(cond["absent"]):
        return False
    return True


def event_matches(row, match):
    for path, want in match.items():
        got = lookup(row, path)
        if isinstance(want, dict):
            if not matches(got, want, row):
                return False
        elif got != want:
            return False
    return True


def placed_text(scenario, path):
    """The text a scenario places in PATH, as the host writes it; None when it places none there."""
    value = (scenario or {}).get("files", {}).get(path)
    if value is None or (isinstance(value, dict) and "text" not in value):
        return None
    if isinstance(value, str):
        return value
    text = value["text"]
    if isinstance(text, list):
        end = value.get("lineEnd", "\n")
        return "".join(line + end for line in text)
    return text


def trend_holds(rows, field, trend):
    """rising / falling: every frame's value beyond the one before it; steady: all the same."""
    if trend not in ("rising", "falling", "steady"):
        return False, "unknown trend " + trend
    values = [(r["frame"], lookup(r, field)) for r in rows]
    if any(not isinstance(v, (int, float)) for _, v in values):
        return False, "not all numbers"
    for (_, a), (frame, b) in zip(values, values[1:]):
        if (trend == "rising" and not b > a) or (trend == "falling" and not b < a) or \
                (trend == "steady" and b != a):
            return False, "%s, then %s in frame %d" % (json.dumps(a), json.dumps(b), frame)
    return True, ""


def check_written_file(events, e, scenario):
    """The text the run left in a file (its last "file" event) against the placed text or a condition."""
    path = e["writtenFile"]
    found = [r for r in events if r.get("event") == "file" and r.get("path") == path]
    if not found or found[-1].get("status") == "removed":
        return False, "file %s: not written" % path
    text = found[-1].get("text")
    if text is None:
        return False, "file %s: too large for the trace" % path
    if e.get("sameAsPlaced"):
        want = placed_text(scenario, path)
        if want is None:
            return False, "file %s: the scenario places no text there" % path
        if text != want:
            wl, gl = want.splitlines(True), text.splitlines(True)
            i = next((k for k in range(min(len(wl), len(gl))) if wl[k] != gl[k]), min(len(wl), len(gl)))
            return False, "file %s differs from the placed text at line %d: placed %s, written %s" % (
                path, i + 1, json.dumps(wl[i] if i < len(wl) else None), json.dumps(gl[i] if i < len(gl) else None))
    if not matches(text, e, found[-1]):
        return False, "file %s: %s" % (path, json.dumps(text[:200]))
    return True, "file %s: %d bytes as expected" % (path, len(text))


def select_frames(frames, e):
    """The frames of an expectation: "from" and "to" in seconds, or one "frame"."""
    sel = frames
    if "from" in e:
        sel = [r for r in sel if r["t"] >= e["from"] - 1e-9]
    if "to" in e:
        sel = [r for r in sel if r["t"] <= e["to"] + 1e-9]
    if "frame" in e:
        sel = [r for r in sel if r["frame"] == e["frame"]]
    return sel


def check_one(rows, e, scenario=None):
    """Returns (ok, message)."""
    events = [r for r in rows if r.get("type") == "event"]
    frames = [r for r in rows if r.get("type") == "frame"]
    if "event" in e:
        found = [r for r in events if r.get("event") == e["event"] and event_matches(r, e.get("match", {}))]
        if "count" in e:
            ok = len(found) == e["count"]
        else:
            ok = len(found) >= e.get("atLeast", 1)
        return ok, "event %s %s: found %d" % (e["event"], json.dumps(e.get("match", {})), len(found))
    if "noEvent" in e:
        found = [r for r in events if r.get("event") == e["noEvent"] and event_matches(r, e.get("match", {}))]
        return not found, "no event %s: found %d%s" % (e["noEvent"], len(found),
                                                      (" e.g. " + json.dumps(found[0])) if found else "")
    if "writtenFile" in e:
        return check_written_file(events, e, scenario)
    if "registry" in e:
        reg = [r for r in events if r.get("event") == "registry"]
        if not reg:
            return False, "no registry read back"
        values = reg[-1]["values"]
        bad = {k: values.get(k) for k, v in e["registry"].items() if values.get(k) != v}
        msg = "registry: %d values" % len(values)
        if "count" in e and len(values) != e["count"]:
            return False, msg + ", want %d" % e["count"]
        if "types" in e:
            wrong = {k: t for k, t in reg[-1]["types"].items() if t != e["types"]}
            if wrong:
                return False, msg + ", types not %s: %s" % (e["types"], wrong)
        return not bad, msg + ("; differ: " + json.dumps(bad) if bad else "")
    if "change" in e:
        sel = select_frames(frames, e)
        if len(sel) < 2:
            return False, "change of %s: fewer than two frames selected" % e["change"]
        a, b = lookup(sel[0], e["change"]), lookup(sel[-1], e["change"])
        if not isinstance(a, (int, float)) or not isinstance(b, (int, float)):
            return False, "change of %s: not numbers (%s, %s)" % (e["change"], json.dumps(a), json.dumps(b))
        d = b - a
        return matches(d, e, sel[-1]), "change of %s from frame %d to %d: %.6g" % (
            e["change"], sel[0]["frame"], sel[-1]["frame"], d)
    if "field" in e:
        sel = select_frames(frames, e)
        if not sel:
            return False, "field %s: no frames selected" % e["field"]
        which = e.get("rows", "all")
        if which == "first":
            sel = sel[:1]
        elif which == "last":
            sel = sel[-1:]
        results = [matches(lookup(r, e["field"]), e, r) for r in sel]
        if which == "any":
            hits = [r["frame"] for r, good in zip(sel, results) if good]
            return bool(hits), "field %s over %d frames (any): %s" % (
                e["field"], len(sel), ("first match in frame %d" % hits[0]) if hits else "no match")
        ok = all(results)
        bad = [r for r, good in zip(sel, results) if not good]
        sample = ""
        if bad:
            sample = " (frame %d: %s)" % (bad[0]["frame"], json.dumps(lookup(bad[0], e["field"])))
        if "trend" in e:
            held, why = trend_holds(sel, e["field"], e["trend"])
            if not held:
                return False, "field %s over %d frames from frame %d: not %s: %s" % (
                    e["field"], len(sel), sel[0]["frame"], e["trend"], why)
        return ok, "field %s over %d frames (%s%s): %d fail%s" % (
            e["field"], len(sel), which, (", " + e["trend"]) if "trend" in e else "", len(bad), sample)
    if "firstFrameWhere" in e:
        cond = e["firstFrameWhere"]
        hit = next((r for r in frames if matches(lookup(r, cond["field"]), cond, r)), None)
        got = hit["frame"] if hit else None
        return got == e["is"], "first frame where %s: %s, want %s" % (cond["field"], got, e["is"])
    return False, "unknown expectation " + json.dumps(e)


def check(scenario_path, trace_path):
    with open(scenario_path, encoding="utf-8") as f:
        text = f.read()
    # Scenario files may carry // comments, as the host allows.
    scenario = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))
    rows = read_trace(trace_path)
    failed = 0
    # Whatever a scenario says, these are faults of any run.
    builtin = [
        {"noEvent": "crash", "why": "the host or the module crashed"},
        {"noEvent": "hang", "why": "the UI thread stopped"},
        {"noEvent": "timeout", "why": "the run did not end in time"},
        {"noEvent": "error", "why": "the host reported an error"},
        {"event": "summary", "why": "the run reached its end"},
    ]
    for e in builtin + scenario.get("expect", []):
        ok, msg = check_one(rows, e, scenario)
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


def plot_data(trace_path, outdir):
    rows = read_trace(trace_path)
    frames = [r for r in rows if r.get("type") == "frame"]
    if not frames:
        return 1
    lat0, lon0 = frames[0]["ac"]["lat"], frames[0]["ac"]["lon"]
    cams = 0
    with open(outdir + "/path.dat", "w") as p, open(outdir + "/camera.dat", "w") as c, \
            open(outdir + "/head.dat", "w") as h:
        p.write("# t east north alt\n")
        c.write("# t east north alt\n")
        h.write("# t head_heading view_heading view_pitch aircraft_heading host_look_degrees zoom view_bank rolling\n")
        for r in frames:
            e, n = local_metres(r["ac"]["lat"], r["ac"]["lon"], lat0, lon0)
            p.write("%.4f %.3f %.3f %.2f\n" % (r["t"], e, n, r["ac"]["alt"]))
            if r.get("cam"):
                ce, cn = local_metres(r["cam"]["lat"], r["cam"]["lon"], lat0, lon0)
                c.write("%.4f %.3f %.3f %.2f\n" % (r["t"], ce, cn, r["cam"]["alt"]))
                cams += 1
            v = r.get("view") or {}
            rot = v.get("rot") or {}
            rolling = 1 if r["ac"]["onGround"] and r["ac"]["speed"] > 0 else 0
            h.write("%.4f %.4f %.4f %.4f %.4f %.1f %.4f %.4f %d\n" % (
                r["t"], v.get("head", 0.0), rot.get("heading", 0.0), rot.get("pitch", 0.0), r["ac"]["heading"],
                45.0 * v.get("look", 0), v.get("zoom", 0.0), rot.get("bank", 0.0), rolling))
        if cams == 0:
            # gnuplot wants at least one point; this one is off every axis.
            c.write("nan nan nan nan\n")
    print(cams)
    return 0


def main(argv):
    if len(argv) >= 6 and argv[1] == "append-registry":
        append_registry(argv[2], argv[3], argv[4], argv[5])
        return 0
    if len(argv) == 4 and argv[1] == "check":
        return check(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "plot-data":
        return plot_data(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

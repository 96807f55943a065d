"""The frame rows' fields: conditions, trends, changes, the first frame where."""
import json

from expectations import expectation, lookup, matches, select_frames


def trend_holds(rows, field, trend):
    """rising / falling: every frame's value beyond the one before it; steady: all the same;
    notFalling / notRising: never below / above the one before it (a value that
    comes from another thread may arrive a frame late, and stand for two)."""
    if trend not in ("rising", "falling", "steady", "notFalling", "notRising"):
        return False, "unknown trend " + trend
    values = [(r["frame"], lookup(r, field)) for r in rows]
    if any(not isinstance(v, (int, float)) for _, v in values):
        return False, "not all numbers"
    for (_, a), (frame, b) in zip(values, values[1:]):
        if (trend == "rising" and not b > a) or (trend == "falling" and not b < a) or \
                (trend == "steady" and b != a) or (trend == "notFalling" and b < a) or \
                (trend == "notRising" and b > a):
            return False, "%s, then %s in frame %d" % (json.dumps(a), json.dumps(b), frame)
    return True, ""


@expectation("field")
def check_field(e, run):
    sel = select_frames(run.frames, e)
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


@expectation("change")
def check_change(e, run):
    sel = select_frames(run.frames, e)
    if len(sel) < 2:
        return False, "change of %s: fewer than two frames selected" % e["change"]
    a, b = lookup(sel[0], e["change"]), lookup(sel[-1], e["change"])
    if not isinstance(a, (int, float)) or not isinstance(b, (int, float)):
        return False, "change of %s: not numbers (%s, %s)" % (e["change"], json.dumps(a), json.dumps(b))
    d = b - a
    return matches(d, e, sel[-1]), "change of %s from frame %d to %d: %.6g" % (
        e["change"], sel[0]["frame"], sel[-1]["frame"], d)


@expectation("firstFrameWhere")
def check_first_frame_where(e, run):
    cond = e["firstFrameWhere"]
    hit = next((r for r in run.frames if matches(lookup(r, cond["field"]), cond, r)), None)
    got = hit["frame"] if hit else None
    return got == e["is"], "first frame where %s: %s, want %s" % (cond["field"], got, e["is"])


@expectation("cameraSteps")
def check_camera_steps(e, run):
    """The camera location's moves between the frames that wrote it (metres across the ground):
    "maxOverMean": the largest at most that many times the average; "min"/"max": the largest."""
    import math
    sel = [r for r in select_frames(run.frames, e) if isinstance(r.get("cam"), dict)]
    if len(sel) < 3:
        return False, "camera steps: fewer than three frames wrote the camera"
    steps = []
    for a, b in zip(sel, sel[1:]):
        north = math.radians(b["cam"]["lat"] - a["cam"]["lat"]) * 6367310.0
        east = math.radians(math.remainder(b["cam"]["lon"] - a["cam"]["lon"], 360.0)) * 6367310.0 * \
            math.cos(math.radians(a["cam"]["lat"]))
        steps.append(math.hypot(north, east))
    mean = sum(steps) / len(steps)
    largest = max(steps)
    ok = True
    if "maxOverMean" in e:
        ok = mean > 0 and largest <= e["maxOverMean"] * mean
    if "min" in e and largest < e["min"]:
        ok = False
    if "max" in e and largest > e["max"]:
        ok = False
    return ok, "camera steps over %d frames from frame %d: largest %.3f m, average %.3f m, total %.1f m" % (
        len(sel), sel[0]["frame"], largest, mean, sum(steps))

"""Where watched world points fall in the host's view (the frame rows' "screen")."""
import json
import math

from expectations import expectation, lookup, select_frames


@expectation("screenPoint")
def check_screen_point(e, run):
    """Over the selected frames the point is on screen ("onScreen": true), within
    "within" pixels of the centre, and/or near "at": [x, y] within "tol" pixels."""
    name = e["screenPoint"]
    sel = select_frames(run.frames, e)
    if not sel:
        return False, "screen point %s: no frames selected" % name
    worst, bad = 0.0, None
    for r in sel:
        p = lookup(r, "screen.points." + name)
        if not isinstance(p, dict):
            return False, "screen point %s: not watched in frame %d" % (name, r["frame"])
        if e.get("onScreen") and not p.get("on"):
            bad = bad or (r["frame"], "off screen: " + json.dumps(p))
        if "within" in e:
            d = p.get("fromCentre", math.inf)
            worst = max(worst, d)
            if d > e["within"]:
                bad = bad or (r["frame"], "%.1f px from the centre" % d)
        if "at" in e:
            x, y = p.get("x"), p.get("y")
            d = math.hypot(x - e["at"][0], y - e["at"][1]) if x is not None else math.inf
            if d > e.get("tol", 0.5):
                bad = bad or (r["frame"], "at %s, %s" % (x, y))
    if bad:
        return False, "screen point %s over %d frames: frame %d %s" % (name, len(sel), bad[0], bad[1])
    return True, "screen point %s over %d frames%s" % (
        name, len(sel), (": at most %.1f px from the centre" % worst) if "within" in e else "")

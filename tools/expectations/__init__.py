"""The trace checker's expectation kinds, one handler each.

An expectation names its kind by one key (`{"event": ...}`, `{"field": ...}`);
the handler registered for that key checks it. Every module of this folder is
loaded at start-up and registers its own kinds:

    from expectations import expectation

    @expectation("screen")
    def check_screen(e, run):
        return ok, message

`run` holds the trace: `run.rows`, `run.events`, `run.frames`, `run.scenario`.
The helpers below (`lookup`, `matches`, `select_frames`...) are shared by the
kinds.
"""
import importlib
import json
import pkgutil

_HANDLERS = {}


def expectation(key):
    """Registers the decorated function as the handler of expectations holding KEY."""
    def register(fn):
        if key in _HANDLERS:
            raise RuntimeError("expectation kind %r registered twice (%s and %s)" % (
                key, _HANDLERS[key].__module__, fn.__module__))
        _HANDLERS[key] = fn
        return fn
    return register


class Run:
    """One trace, split once into its event and frame rows."""

    def __init__(self, rows, scenario=None):
        self.rows = rows
        self.events = [r for r in rows if r.get("type") == "event"]
        self.frames = [r for r in rows if r.get("type") == "frame"]
        self.scenario = scenario


def check(run, e):
    """Returns (ok, message) for one expectation."""
    kinds = [k for k in _HANDLERS if k in e]
    if not kinds:
        return False, "unknown expectation " + json.dumps(e)
    if len(kinds) > 1:
        return False, "expectation names more than one kind (%s): %s" % (", ".join(kinds), json.dumps(e))
    return _HANDLERS[kinds[0]](e, run)


def load_all():
    for module in sorted(m.name for m in pkgutil.iter_modules(__path__)):
        importlib.import_module(__name__ + "." + module)


# ---- shared by the kinds ---------------------------------------------------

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
    """One condition on one value: eq, ne, near/tol, min, max, contains, notContains, eqField (with
    tol, within it), absent."""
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
    if "eqField" in cond:
        other = lookup(row, cond["eqField"])
        numbers = isinstance(value, (int, float)) and isinstance(other, (int, float))
        if "tol" in cond and "near" not in cond and numbers:
            if abs(value - other) > cond["tol"]:
                return False
        elif value != other:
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


def select_frames(frames, e):
    """The frames of an expectation: "from" and "to" in seconds, or one "frame"; "where": a
    condition on a field of the frame (`{"field": "view.kind", "min": 1, "max": 2}`)."""
    sel = frames
    if "from" in e:
        sel = [r for r in sel if r["t"] >= e["from"] - 1e-9]
    if "to" in e:
        sel = [r for r in sel if r["t"] <= e["to"] + 1e-9]
    if "frame" in e:
        sel = [r for r in sel if r["frame"] == e["frame"]]
    if "where" in e:
        sel = [r for r in sel if matches(lookup(r, e["where"]["field"]), e["where"], r)]
    return sel

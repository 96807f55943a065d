"""What the run left behind: files it wrote, the settings key in the registry."""
import json

from expectations import expectation, matches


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


@expectation("writtenFile")
def check_written_file(e, run):
    """The text the run left in a file (its last "file" event) against the placed text or a condition."""
    path = e["writtenFile"]
    found = [r for r in run.events if r.get("event") == "file" and r.get("path") == path]
    if not found or found[-1].get("status") == "removed":
        return False, "file %s: not written" % path
    text = found[-1].get("text")
    if text is None:
        return False, "file %s: too large for the trace" % path
    if e.get("sameAsPlaced"):
        want = placed_text(run.scenario, path)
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


@expectation("registry")
def check_registry(e, run):
    reg = [r for r in run.events if r.get("event") == "registry"]
    if not reg:
        return False, "no registry read back"
    values = reg[-1]["values"]
    bad = {k: values.get(k) for k, v in e["registry"].items() if values.get(k) != v}
    msg = "registry: %d values" % len(values)
    if "count" in e and len(values) != e["count"]:
        return False, msg + ", want %d" % e["count"]
    if "types" in e:
        # One type for every value, or {NAME: TYPE} with "*" for the rest.
        want = e["types"] if isinstance(e["types"], dict) else {"*": e["types"]}
        wrong = {k: t for k, t in reg[-1]["types"].items() if t != want.get(k, want.get("*", t))}
        if wrong:
            return False, msg + ", types not %s: %s" % (json.dumps(want), wrong)
    return not bad, msg + ("; differ: " + json.dumps(bad) if bad else "")

"""Events the run recorded: there are (so many) such, or none."""
import json

from expectations import event_matches, expectation


def _found(run, name, e):
    return [r for r in run.events if r.get("event") == name and event_matches(r, e.get("match", {}))]


@expectation("event")
def check_event(e, run):
    found = _found(run, e["event"], e)
    if "count" in e:
        ok = len(found) == e["count"]
    else:
        ok = len(found) >= e.get("atLeast", 1)
    return ok, "event %s %s: found %d" % (e["event"], json.dumps(e.get("match", {})), len(found))


@expectation("noEvent")
def check_no_event(e, run):
    found = _found(run, e["noEvent"], e)
    return not found, "no event %s: found %d%s" % (e["noEvent"], len(found),
                                                  (" e.g. " + json.dumps(found[0])) if found else "")

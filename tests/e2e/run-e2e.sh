#!/usr/bin/env bash
# One end-to-end test: run the scenario in the test host, then check its
# expectations against the trace (and, for a scenario marked "twice", run it
# again and compare the two traces). Exit 77 (skipped) when the DLL package or
# the test host is not built.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
scenario=$1
out=$2
bash "$top/tools/run-scenario.sh" "$scenario" "$out"
rc=$?
if [ $rc -eq 77 ]; then
  echo "skipped: build the package and the test host first (make package)"
  exit 77
fi
/usr/bin/python3 "$top/tools/trace_tool.py" check "$scenario" "$out/trace.jsonl" || exit 1
if [ $rc -ne 0 ]; then
  echo "the host ended with exit code $rc (see $out/host.log)"
  exit 1
fi
# A scenario that says "twice": true runs again and must give the same trace.
twice=$(/usr/bin/python3 -c 'import json, re, sys
text = re.sub(r"^\s*//.*$", "", open(sys.argv[1], encoding="utf-8").read(), flags=re.M)
print(1 if json.loads(text).get("twice") else 0)' "$scenario")
if [ "$twice" = 1 ]; then
  bash "$top/tools/run-scenario.sh" "$scenario" "$out/again" || { echo "the second run ended with exit code $?"; exit 1; }
  /usr/bin/python3 "$top/tools/trace_tool.py" same-trace "$out/trace.jsonl" "$out/again/trace.jsonl" || exit 1
fi

#!/usr/bin/env bash
# The main job: fly demo/flight.json in the test host under Wine and write
# out/demo/: the trace, a picture of the flight and a screenshot of the host.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/out/demo
started=$(date +%s)
set +e
bash "$top/tools/run-scenario.sh" "$top/demo/flight.json" "$out"
rc=$?
set -e
if [ $rc -ne 0 ]; then
  echo "the demo run failed (exit $rc); see $out/host.log and $out/trace.jsonl" >&2
  exit $rc
fi
cameras=$(/usr/bin/python3 "$top/tools/trace_tool.py" plot-data "$out/trace.jsonl" "$out")
gnuplot -e "dir='$out'" "$top/tools/demo-plot.gp"
if [ -f "$out/shots/cockpit.png" ]; then cp "$out/shots/cockpit.png" "$out/screenshot.png"; fi
frames=$(grep -c '"type":"frame"' "$out/trace.jsonl" || true)
echo
echo "Demo flight done in $(( $(date +%s) - started )) s: $frames frames, $cameras camera locations written."
echo "  trace       $out/trace.jsonl"
echo "  picture     $out/demo.png"
if [ -f "$out/screenshot.png" ]; then
  echo "  screenshot  $out/screenshot.png"
else
  echo "  screenshot  (none was taken; see $out/host.log)"
fi

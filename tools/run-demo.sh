#!/usr/bin/env bash
# The main job: fly demo/flight.json in the test host under Wine and write
# out/demo/: the trace, a picture of the flight, a screenshot of the host, the
# host's film of what the pilot sees (view.mp4) with its contact sheet, the
# walking pilot's tour (demo/walk.json) with its picture, and the sound of a
# second, wall-clock run of the flight (sound.wav), whose spectrogram the
# picture shows under its timeline.
set -euo pipefail
# Whatever stops the demo says where, instead of ending it without a word.
trap 'echo "make demo: stopped at line $LINENO of $0: $BASH_COMMAND" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/out/demo
started=$(date +%s)
# Every picture, film and trace is this run's: nothing of an earlier run
# stays behind to look current.
rm -rf "$out"
mkdir -p "$out"

# The sound: the same flight once more, beside the main run, on the wall clock
# and without the film (which would hold the frames back), recorded. It runs
# in a session of its own, so that a demo that stops early (a failure,
# Ctrl+C) takes the whole recorded run down with it: every process of that
# session, the host and its X server included.
sound_pid=
stop_recording() {
  if [ -n "$sound_pid" ] && kill -0 "$sound_pid" 2>/dev/null; then
    pkill -TERM -s "$sound_pid" 2>/dev/null || true
    wait "$sound_pid" 2>/dev/null || true
  fi
  sound_pid=
}
trap stop_recording EXIT
/usr/bin/python3 "$top/tools/trace_tool.py" sound-pass "$top/demo/flight.json" "$out/sound-pass.json"
seconds=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["duration"])' "$out/sound-pass.json")
# On the wall clock the run takes the whole flight and the host's start and
# end besides: its time limit grows with the flight, not a fixed one.
sound_limit=$(/usr/bin/python3 -c 'import math,sys; print(math.ceil(float(sys.argv[1])) + 90)' "$seconds")
ORBISIGHT_DISPLAY=${ORBISIGHT_SOUND_DISPLAY:-230} ORBISIGHT_TIMEOUT=$sound_limit setsid bash "$top/tools/run-scenario.sh" \
  "$out/sound-pass.json" "$out/sound-run" >"$out/sound-pass.log" 2>&1 &
sound_pid=$!
rc=0
bash "$top/tools/run-scenario.sh" "$top/demo/flight.json" "$out" || rc=$?
if [ $rc -ne 0 ]; then
  echo "the demo run failed (exit $rc); see $out/host.log and $out/trace.jsonl" >&2
  exit $rc
fi
flown=$(date +%s)
cameras=$(/usr/bin/python3 "$top/tools/trace_tool.py" plot-data "$out/trace.jsonl" "$out")
gnuplot -e "dir='$out'" "$top/tools/demo-plot.gp"
if [ -f "$out/shots/cockpit.png" ]; then cp "$out/shots/cockpit.png" "$out/screenshot.png"; fi

# The walking pilot's tour round the parked aircraft and over the scenery
# objects, with its picture (walk.png).
rc=0
bash "$top/tools/run-scenario.sh" "$top/demo/walk.json" "$out/walk" || rc=$?
if [ $rc -ne 0 ]; then
  echo "the demo walk failed (exit $rc); see $out/walk/host.log and $out/walk/trace.jsonl" >&2
  exit $rc
fi
walked=$(/usr/bin/python3 "$top/tools/trace_tool.py" walk-data "$out/walk/trace.jsonl" "$out/walk")
gnuplot -e "dir='$out/walk'" "$top/tools/walk-plot.gp"
cp "$out/walk/walk.png" "$out/walk.png"

# The film: every frame the host drew, at the rate it drew them (the flight's
# frame rate over the scenario's "every"), and a contact sheet of a dozen
# frames (or one a phase when there are more), every phase among them. ORBISIGHT_PICTURES=0 flies the
# demo without drawing (no film, no sheet).
film=0
if [ -d "$out/film" ]; then film=$(find "$out/film" -name '*.png' | wc -l); fi
if [ "$film" -gt 0 ]; then
  rate=$(/usr/bin/python3 -c 'import json,sys
fps, every = 30, 2
for l in open(sys.argv[1]):
    r = json.loads(l)
    if r.get("event") == "start": fps = r.get("fps", fps)
    if r.get("event") == "film" and r.get("ok"): every = r["every"]; break
print(max(1, round(fps / every)))' "$out/trace.jsonl")
  ffmpeg -loglevel error -y -framerate "$rate" -i "$out/film/%06d.png" -c:v libx264 -pix_fmt yuv420p \
    -vf "scale=trunc(iw/2)*2:trunc(ih/2)*2" "$out/view.mp4"
  picks=()
  for n in $(/usr/bin/python3 "$top/tools/trace_tool.py" contact-frames "$out/trace.jsonl" 12 4); do
    picks+=("$out/film/$(printf '%06d' "$n").png")
  done
  # 8 bits a channel, as the frames are (montage would write 16).
  /usr/bin/montage "${picks[@]}" -tile 4x -geometry 400x280+4+4 -background '#202428' -depth 8 "$out/contact.png"
fi

# The recorded run's spectrogram goes under the timeline of the picture, from
# the run's time 0 to its end.
sound_rc=0
wait "$sound_pid" || sound_rc=$?
sound_pid=
if [ $sound_rc -eq 0 ] && [ -f "$out/sound-run/sound.wav" ] &&
   offset=$(/usr/bin/python3 "$top/tools/trace_tool.py" sound-offset "$out/sound-run/trace.jsonl"); then
  cp "$out/sound-run/sound.wav" "$out/sound.wav"
  # Recording time = run time + offset: trim the lead, or pad a late start.
  align=(trim "$offset")
  case "$offset" in -*) align=(pad "${offset#-}") ;; esac
  sox -V1 "$out/sound.wav" -n remix - "${align[@]}" trim 0 "$seconds" rate 16k \
    spectrogram -x 602 -y 129 -z 80 -t "Recorded sound (the package's files)" -c "" -o "$out/spectrogram.png"
  # Placed so that its seconds stand under those of the timeline above (the
  # plot's time axes run from 613 to 1215 px, demo-plot.gp's margins; the
  # spectrogram's own axis starts 63 px into its picture, 602 px long).
  size=$(/usr/bin/identify -format "%[fx:w+550]x%h" "$out/spectrogram.png")
  /usr/bin/convert -background white "$out/demo.png" \( -size "$size" xc:white \
    "$out/spectrogram.png" -geometry +550+0 -composite \) -append +repage "$out/demo.png"
else
  echo "the recorded run failed (exit $sound_rc); see $out/sound-run/host.log" >&2
fi

# The menu and the dialogs, opened in the host as the user would.
ui=ok
if bash "$top/tools/run-scenario.sh" "$top/demo/ui.json" "$out/ui" >/dev/null 2>&1; then
  for shot in menu setup-flyby setup-cockpit setup-outside setup-tracker key-assignments about head-tracker-dialog; do
    if [ -f "$out/ui/shots/$shot.png" ]; then cp "$out/ui/shots/$shot.png" "$out/$shot.png"; else ui=missing; fi
  done
else
  ui=failed
fi

frames=$(grep -c '"type":"frame"' "$out/trace.jsonl" || true)
echo
echo "Demo flight done in $(( $(date +%s) - started )) s ($(( flown - started )) s in the host): $frames frames, $cameras camera locations written, $film film frames."
echo "  trace       $out/trace.jsonl"
echo "  picture     $out/demo.png"
echo "  walk        $out/walk.png (the walking pilot's path and eye over $walked frames)"
if [ -f "$out/sound.wav" ]; then
  echo "  sound       $out/sound.wav (recorded from the wall-clock run in $out/sound-run/)"
fi
if [ -f "$out/screenshot.png" ]; then
  echo "  screenshot  $out/screenshot.png"
else
  echo "  screenshot  (none was taken; see $out/host.log)"
fi
if [ "$ui" = ok ]; then
  echo "  menu, dialogs  $out/menu.png, setup-{flyby,cockpit,outside,tracker}.png, key-assignments.png, about.png, head-tracker-dialog.png"
else
  echo "  menu, dialogs  (the run $ui; see $out/ui/host.log)"
fi
if [ -f "$out/view.mp4" ]; then
  echo "  film        $out/view.mp4 (the pilot's view, drawn by the host)"
  echo "  contact     $out/contact.png"
fi

#!/usr/bin/env bash
# Runs one scenario in the test host under Wine (headless, Xvfb) and leaves in OUTDIR:
#   trace.jsonl   one row per frame and the events, with the registry read back at the end
#   sim/          the simulator folder of the run: the package installed beside FS9.EXE (the host)
#   shots/        the screenshots the scenario asked for
#   view/, film/  the host's drawn views: "shot" pictures and "film" frames
#   host.log      the host's and Wine's own output
#   sound.wav     what the run sounded like (scenarios with "sound" only)
#   xvfb.log      the X server's own output
# Every run has an X display and a block of ports of its own, whatever else
# runs on the machine: runs of several checkouts may go side by side.
# Usage: tools/run-scenario.sh SCENARIO.json OUTDIR
# Exit: the host's exit code; 124 on timeout; 77 when the package or the host is not built.
# Environment: ORBISIGHT_DIST (default dist), ORBISIGHT_TESTHOST (default
# build/win32/testhost/testhost.exe), ORBISIGHT_TIMEOUT seconds (default 150),
# ORBISIGHT_KEEP_PREFIX (keep the run's Wine prefix), ORBISIGHT_PICTURES=0 (draw
# no shots or films, e.g. to time a run without them).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 2 ]; then
  echo "usage: $0 SCENARIO.json OUTDIR" >&2
  exit 2
fi
scenario=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mkdir -p "$2"
out=$(cd "$2" && pwd)
dist=${ORBISIGHT_DIST:-$top/dist}
host=${ORBISIGHT_TESTHOST:-$top/build/win32/testhost/testhost.exe}
limit=${ORBISIGHT_TIMEOUT:-150}
[ -f "$scenario" ] || { echo "no scenario $scenario" >&2; exit 2; }
[ -f "$dist/Modules/Orbisight.dll" ] || { echo "no package in $dist (make package)" >&2; exit 77; }
[ -f "$host" ] || { echo "no test host at $host (make win32)" >&2; exit 77; }
command -v wine >/dev/null && command -v Xvfb >/dev/null || { echo "wine or Xvfb missing" >&2; exit 77; }

# A ready prefix made once and shared read-only: each run gets hard links to
# its files and its own copies of the registry files, which Wine replaces
# rather than rewrites.
template_dir=$top/build/wine/template
mkdir -p "$top/build/wine"
template=$(flock "$top/build/wine/.template.lock" bash "$top/tools/wine-prefix.sh" "$template_dir")

rm -rf "$out/sim" "$out/shots" "$out/view" "$out/film" "$out/signals" "$out/trace.jsonl" "$out/host.log" "$out/registry.txt"
mkdir -p "$out/sim" "$out/shots" "$out/signals"
# What the zip unpacks into the simulator's folder; not the zip and the setup
# program that sit beside it.
(cd "$dist" && find . -mindepth 1 -maxdepth 1 ! -name '*.zip' ! -name '*-setup.exe' -exec cp -r {} "$out/sim/" \;)
cp "$host" "$out/sim/FS9.EXE"
# The simulator's own acontain.dll (the aircraft container) as the test host plays it.
if [ -f "$(dirname "$host")/acontain.dll" ]; then cp "$(dirname "$host")/acontain.dll" "$out/sim/acontain.dll"; fi
# The module that does nothing, whose frames timing runs measure the host's own floor with.
if [ -f "$(dirname "$host")/nullmodule.dll" ]; then cp "$(dirname "$host")/nullmodule.dll" "$out/sim/nullmodule.dll"; fi
# Game controllers come from our stub dinput8.dll beside the host, which Wine
# takes over its builtin only when told to; "dinput8": "none" in the scenario
# runs without any dinput8.dll at all.
dinput8=$(/usr/bin/python3 -c 'import json, re, sys
text = re.sub(r"^\s*//.*$", "", open(sys.argv[1], encoding="utf-8").read(), flags=re.M)
print(json.loads(text).get("dinput8", "stub"))' "$scenario")
stub=$(dirname "$host")/dinput8.dll
if [ "$dinput8" = none ]; then
  dinput8_override="dinput8="
else
  [ -f "$stub" ] || { echo "no stub dinput8.dll beside the test host (make win32)" >&2; exit 77; }
  cp "$stub" "$out/sim/dinput8.dll"
  dinput8_override="dinput8=n"
fi
mkdir -p "$out/sim/Aircraft" "$out/sim/Scenery" "$out/sim/Sound" "$out/sim/Gauges" "$out/sim/Effects"
# Sound: a scenario with "sound" runs beside a PulseAudio server of its own
# with a null sink, whose monitor is recorded to sound.wav. "files" chooses the
# module's sound folder: "shipped" (the package's), "tones" (a tone of its own
# for every slot) or "none" (no folder). The host plays marker.wav at a
# "marker" step. Without "sound" there is no server: DirectSound finds no device.
sound_files=$(/usr/bin/python3 -c 'import json, re, sys
text = re.sub(r"^\s*//.*$", "", open(sys.argv[1], encoding="utf-8").read(), flags=re.M)
s = json.loads(text).get("sound")
print("" if s is None else s.get("files", "shipped"))' "$scenario")
rm -f "$out/sound.wav" "$out/pulse.log"
if [ -n "$sound_files" ]; then
  command -v pulseaudio >/dev/null && command -v parec >/dev/null && command -v sox >/dev/null ||
    { echo "pulseaudio, pulseaudio-utils or sox missing" >&2; exit 77; }
  case "$sound_files" in
    tones) rm -rf "$out/sim/Orbisight/Sound"
           /usr/bin/python3 "$top/tools/trace_tool.py" sound-files tones "$out/sim/Orbisight/Sound" ;;
    none) rm -rf "$out/sim/Orbisight/Sound" ;;
    shipped) ;;
    *) echo "unknown sound files $sound_files" >&2; exit 2 ;;
  esac
  /usr/bin/python3 "$top/tools/trace_tool.py" sound-files marker "$out/sim/marker.wav"
fi
# The run's prefix sits beside the template, on its file system, so that the
# hard links work wherever OUTDIR is.
prefix=$(mktemp -d "$top/build/wine/run-XXXXXX")
pulse_dir=
parec_pid=
stop_sound() {
  if [ -n "$parec_pid" ]; then kill -INT "$parec_pid" 2>/dev/null || true; wait "$parec_pid" 2>/dev/null || true; fi
  parec_pid=
  if [ -n "$pulse_dir" ] && [ -f "$pulse_dir/pulse/pid" ]; then
    # The server tidies its folder as it goes: wait for it before removing that.
    local server
    server=$(cat "$pulse_dir/pulse/pid")
    kill "$server" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
  fi
  if [ -n "$pulse_dir" ]; then rm -rf "$pulse_dir" || true; fi
  pulse_dir=
}
xvfb_pid=
trap 'stop_sound; stop_display; rm -rf "$prefix"' EXIT
rmdir "$prefix"
cp -al "$template" "$prefix" 2>/dev/null || { rm -rf "$prefix"; cp -a "$template" "$prefix"; }
for f in system.reg user.reg userdef.reg; do
  if [ -f "$template/$f" ]; then rm -f "$prefix/$f"; cp "$template/$f" "$prefix/$f"; fi
done

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d;$dinput8_override"
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | sed 's|/|\\|g')"; }
pictures=""
if [ "${ORBISIGHT_PICTURES:-1}" != 0 ]; then pictures="--pictures '$(winpath "$out")'"; fi

cat > "$out/signals/run.sh" <<RUN
set -u
cd "$out/sim"
wine FS9.EXE --scenario '$(winpath "$scenario")' --trace '$(winpath "$out/trace.jsonl")' \\
  --root '$(winpath "$out/sim")' --signals '$(winpath "$out/signals")' $pictures >>"$out/host.log" 2>&1 &
pid=\$!
# Screenshots: the host leaves a request and waits for the answer.
while kill -0 \$pid 2>/dev/null; do
  for request in "$out"/signals/shot-*.request; do
    [ -e "\$request" ] || continue
    name=\$(basename "\$request" .request)
    name=\${name#shot-}
    geometry=\$(head -n1 "\$request" | tr -d '\r')
    crop=()
    case "\$geometry" in *x*+*+*) crop=(-crop "\$geometry" +repage) ;; esac
    /usr/bin/import -window root "\${crop[@]}" "$out/shots/\$name.png" >>"$out/host.log" 2>&1 || true
    rm -f "\$request"
    touch "$out/signals/shot-\$name.done"
  done
  sleep 0.05
done
wait \$pid
echo \$? >"$out/signals/rc"
wineserver -w
RUN

# A display of its own, race-free against every other run on this machine,
# whatever its checkout: Xvfb takes the first display whose socket it can
# create and tells which (-displayfd). A stale lock file of a killed server can
# still make it give up, so it has a few tries.
start_display() {
  local try number
  for try in 1 2 3 4 5; do
    : >"$out/signals/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/signals/display" \
      >>"$out/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      number=$(tr -dc 0-9 <"$out/signals/display")
      if [ -n "$number" ]; then export DISPLAY=":$number"; return 0; fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
  done
  return 1
}
stop_display() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=
}
rm -f "$out/xvfb.log"
start_display || { echo "Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }

# Ports of its own for the module ("free" in a scenario): a block of 16 among
# 20000-31999, below the range the system picks its own ports from, held by a
# lock under /tmp while this script or anything it started lives (they inherit
# the lock, and a stray one may still hold a port). The host still skips a port
# that something else binds.
lease_dir=/tmp/orbisight-leases
mkdir -p "$lease_dir" && chmod 1777 "$lease_dir" 2>/dev/null || true
lease_fd=
blocks=750
first=$((RANDOM % blocks))
for i in $(seq 0 $((blocks - 1))); do
  base=$((20000 + ((first + i) % blocks) * 16))
  exec {lease_fd}>>"$lease_dir/udp-$base.lock" || continue
  if flock -n "$lease_fd"; then export ORBISIGHT_PORTS="$base-$((base + 15))"; break; fi
  exec {lease_fd}>&-
  lease_fd=
done
[ -n "$lease_fd" ] || echo "no block of ports free under $lease_dir: the host picks any free port" >&2

if [ -n "$sound_files" ]; then
  # Its own server for each run (parallel runs never hear each other); no idle
  # suspend, which would drop seconds from the recording, and a short record
  # latency, or about a second is lost at the stop.
  pulse_dir=$(mktemp -d /tmp/orbisight-pulse-XXXXXX)
  chmod 700 "$pulse_dir"
  export XDG_RUNTIME_DIR=$pulse_dir
  pulseaudio -D -n --exit-idle-time=-1 --use-pid-file=yes --log-target="file:$out/pulse.log" \
    --load="module-null-sink sink_name=orbisight" --load="module-native-protocol-unix auth-anonymous=1" ||
    { echo "pulseaudio did not start (see $out/pulse.log)" >&2; exit 1; }
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  parec -d orbisight.monitor --file-format=wav --latency-msec=20 "$out/sound.wav" &
  parec_pid=$!
fi

started=$(date +%s%N)
set +e
timeout --kill-after=10 "$limit" bash "$out/signals/run.sh"
status=$?
set -e
if [ $status -eq 124 ] || [ $status -eq 137 ]; then
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  echo '{"type":"event","event":"timeout","seconds":'"$limit"'}' >>"$out/trace.jsonl"
  rc=124
else
  rc=$(cat "$out/signals/rc" 2>/dev/null || echo 1)
fi
timeout 60 wineserver -w || true
host_ms=$(( ($(date +%s%N) - started) / 1000000 ))
stop_sound
stop_display

# The settings as the registry keeps them after the module's shutdown.
key='HKLM\SOFTWARE\Microsoft\Microsoft Games\Flight Simulator\9.0\Orbisight'
timeout 60 wine reg query "$key" >"$out/registry.txt" 2>/dev/null || true
timeout 60 wineserver -w || true
/usr/bin/python3 "$top/tools/trace_tool.py" append-registry "$out/registry.txt" "$out/trace.jsonl" "$key" "$host_ms"

# The prefix is only a scratch copy; keep it only when asked to.
if [ -n "${ORBISIGHT_KEEP_PREFIX:-}" ]; then
  rm -rf "$out/prefix"
  mv "$prefix" "$out/prefix"
fi
exit "$rc"

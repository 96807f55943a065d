#!/usr/bin/env bash
# `make bench`: the native frame-tick benchmarks, then the shipped DLL's cost per
# frame in the test host under Wine for each scenario of bench/scenarios/ and
# the generated heavy ones, one run after the other (runs side by side would
# disturb each other's timing), and one table of it all.
# The runs have a sound device (a PulseAudio null sink, when PulseAudio is
# installed), as a simulator machine has; "cockpit-no-sound" runs without one.
# The native head-feel frames are timed once more as the DLL's compiler builds
# them, under Wine (build/win32/tick_times_win32.exe).
# The runs use the measurement build of the DLL (build/win32-meter, made
# here: the same sources with ORBISIGHT_TICK_METER, which reads the cycle
# counter around each frame tick) in a copy of the package; the shipped DLL
# is never it. Each scenario that runs its frames back to back also runs
# paced on the wall clock, as the simulator paces frames.
# Each scenario runs ORBISIGHT_BENCH_RUNS times (default 3); the table gives
# the module's own tick (median of the runs, with their spread) and, from the
# message times, the quietest run (with the spread of the runs' medians).
# ORBISIGHT_BENCH_ONLY=REGEX runs only the scenarios whose names match.
# Environment: ORBISIGHT_DIST (the package whose files are used, default dist).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build/bench
mkdir -p "$out/scenarios"
only=${ORBISIGHT_BENCH_ONLY:-.}
dist=${ORBISIGHT_DIST:-$top/dist}
meter=$top/build/win32-meter
{ cmake --no-warn-unused-cli -S "$top" -B "$meter" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DORBISIGHT_TICK_METER=ON && cmake --build "$meter" -j"${JOBS:-2}" --target Orbisight; } \
  >"$out/meter-build.txt" 2>&1 || { echo "the measurement build failed (see $out/meter-build.txt)" >&2; exit 1; }
rm -rf "$out/dist-meter"
cp -r "$dist" "$out/dist-meter"
i686-w64-mingw32-strip -o "$out/dist-meter/Modules/Orbisight.dll" "$meter/Orbisight.dll"
export ORBISIGHT_DIST=$out/dist-meter
"$top/build/native/bench/tick_bench" --benchmark_format=console --benchmark_out="$out/native.json" \
  --benchmark_out_format=json >"$out/native.txt" 2>&1 || echo "the native benchmarks failed (see $out/native.txt)" >&2
# The head-feel frames as the DLL's compiler builds them, timed under Wine
# without the host's messages.
bash "$top/tools/run-win32-tests.sh" "$top/build/win32/tick_times_win32.exe" >"$out/win32-ticks.txt" 2>&1 ||
  echo "the Windows build's frame timer failed (see $out/win32-ticks.txt)" >&2
/usr/bin/python3 "$top/tools/bench.py" scenarios "$out/scenarios" "$top/bench/scenarios"

runs=${ORBISIGHT_BENCH_RUNS:-3}
# Each run's host (its frame thread and the module's threads with it) on one
# core, the same for every run: a thread woken on another core each paced
# frame finds that core's caches and clock in whatever state the machine's
# other work left them. ORBISIGHT_BENCH_CPU=none runs unpinned.
cpu=${ORBISIGHT_BENCH_CPU:-$(( $(nproc) - 1 ))}
pin=()
if [ "$cpu" != none ] && command -v taskset >/dev/null; then pin=(taskset -c "$cpu"); fi
names=()
run() {  # NAME SCENARIO
  [[ $1 =~ $only ]] || return 0
  names+=("$1")
  for i in $(seq "$runs"); do
    rm -rf "${out:?}/$1.$i"
    "${pin[@]}" bash "$top/tools/run-scenario.sh" "$2" "$out/$1.$i" >/dev/null 2>&1 ||
      echo "bench run $1.$i failed (see $out/$1.$i/host.log)" >&2
  done
}

# The runs without a sound device first, while no sound server is up.
for s in "$out"/scenarios/nosound-*.json; do
  run "$(basename "$s" .json)" "$s"
done
pulse_pid=
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
  export XDG_RUNTIME_DIR=$out/pulse
  rm -rf "$XDG_RUNTIME_DIR"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  if pulseaudio -D --exit-idle-time=-1 >/dev/null 2>&1; then
    pulse_pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null)
    pactl load-module module-null-sink sink_name=bench >/dev/null && pactl set-default-sink bench
  fi
fi
[ -n "$pulse_pid" ] || echo "no PulseAudio: the DLL runs without a sound device" >&2
for s in "$top"/bench/scenarios/*.json "$out"/scenarios/*.json; do
  name=$(basename "$s" .json)
  case "$name" in nosound-*) continue ;; esac
  run "$name" "$s"
done
[ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null
/usr/bin/python3 "$top/tools/bench.py" table "$out/native.json" "$runs" "${names[@]/#/$out/}"

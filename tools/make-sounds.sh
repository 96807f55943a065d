#!/usr/bin/env bash
# Makes the module's twelve sound files with sox: mono 16-bit PCM at 22050 Hz,
# each under 100 KB. Sounds that loop are cross-faded end into start, so the
# loop has no click; the once-played ones start and end in silence.
# The same files come out of every run (sox -R: repeatable noise).
#   tools/make-sounds.sh OUTDIR
set -euo pipefail
out=${1:?usage: make-sounds.sh OUTDIR}
command -v sox >/dev/null || { echo "sox is missing (apt-get install sox)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=22050
fmt=(-r "$rate" -c 1 -b 16 -e signed-integer)
sox() { command sox -R -D -V1 "$@"; }

calc() { awk "BEGIN { print $1 }"; }

# synth NAME SECONDS EFFECTS...: raw material of that length.
synth() {
  local name=$1 seconds=$2
  shift 2
  sox "${fmt[@]}" -n "$work/$name.wav" synth "$seconds" "$@"
}

# loop NAME SECONDS FADE: a loop of SECONDS from NAME (which must be FADE
# longer): its first FADE seconds are cross-faded with the FADE seconds that
# follow the loop's end, so that the last sample leads into the first.
loop() {
  local name=$1 seconds=$2 fade=$3
  local src=$work/$name.wav
  sox "$src" "$work/$name-in.wav" trim 0 "$fade" fade t "$fade"
  sox "$src" "$work/$name-out.wav" trim "$seconds" "$fade" fade t 0 "$fade" "$fade"
  sox -m -v 1 "$work/$name-in.wav" -v 1 "$work/$name-out.wav" "$work/$name-head.wav"
  sox "$src" "$work/$name-body.wav" trim "$fade" "$(calc "$seconds - $fade")"
  sox "${fmt[@]}" "$work/$name-head.wav" "$work/$name-body.wav" "$work/$name-loop.wav"
}

# final NAME FILE [EFFECTS...]: into the package, peak-normalised to the level given.
final() {
  local name=$1 file=$2 level=$3
  shift 3
  sox "$work/$name.wav" "${fmt[@]}" "$out/$file" "$@" gain -n "$level"
}

# One footstep: a dull thud with a scuff on top.
synth step 0.12 brownnoise fade q 0.004 0.12 0.1
sox "$work/step.wav" "$work/step-thud.wav" lowpass 500
synth scuff 0.12 pinknoise fade q 0.002 0.12 0.11
sox "$work/scuff.wav" "$work/scuff-hi.wav" highpass 2500 gain -16
sox -m "$work/step-thud.wav" "$work/scuff-hi.wav" "$work/footstep.wav"
# steps NAME PERIOD: two steps a period, starting and ending in silence.
steps() {
  local name=$1 half=$2
  sox "$work/footstep.wav" "${fmt[@]}" "$work/$name-a.wav" pad 0 "$(calc "$half - 0.12")"
  sox "$work/footstep.wav" "${fmt[@]}" "$work/$name-b.wav" gain -2 pad 0 "$(calc "$half - 0.12")"
  sox "$work/$name-a.wav" "$work/$name-b.wav" "$work/$name-loop.wav"
}

# Wind: moving air, gusting slowly; the strong wind brighter, with a whistle.
synth wind49 2.3 pinknoise lowpass 900 lowpass 900 tremolo 0.45 35
loop wind49 2.0 0.3
synth wind10 2.3 pinknoise lowpass 2200 bandreject 120 1q tremolo 0.9 45
synth whistle 2.3 sine 1150 sine fmod 1.2 gain -30
sox -m -v 1 "$work/wind10.wav" -v 1 "$work/whistle.wav" "$work/wind10x.wav"
loop wind10x 2.0 0.3
# Stress: the airframe groaning, two low creaking tones beating against each other.
synth stress 2.3 sawtooth 61 sawtooth 67 lowpass 700 tremolo 2.7 60 tremolo 0.7 40
loop stress 2.0 0.3
steps walk 0.55
steps run 0.34
# Crouch: clothes rustling, once.
synth crouch 0.7 pinknoise highpass 1200 lowpass 6000 tremolo 11 70 fade q 0.08 0.7 0.3
# Ground noise: the wheels rumbling over the taxiway.
synth ground 2.3 brownnoise lowpass 160 lowpass 160 tremolo 7 25
loop ground 2.0 0.3
# Overspeed: a harsh buzz of air tearing past the canopy.
synth buzz 2.3 square 97 bandpass 700 2q tremolo 23 50
synth buzzair 2.3 pinknoise highpass 800 lowpass 4000 gain -8
sox -m -v 1 "$work/buzz.wav" -v 1 "$work/buzzair.wav" "$work/overspeed.wav"
loop overspeed 2.0 0.3
# Screeches: rubber squealing on touchdown, falling in pitch.
# screech NAME SECONDS FROM-TO: a squeal with its first overtone and a hiss of rubber.
screech() {
  local name=$1 seconds=$2 from=${3%-*} to=${3#*-}
  synth "$name-1" "$seconds" sine "$from-$to" tremolo 23 30
  synth "$name-2" "$seconds" sine "$((from * 2))-$((to * 2))" gain -10
  synth "$name-3" "$seconds" pinknoise bandpass "$from" 3q gain -8
  sox -m -v 1 "$work/$name-1.wav" -v 1 "$work/$name-2.wav" -v 1 "$work/$name-3.wav" "$work/$name.wav" \
    fade q 0.02 "$seconds" "$(calc "$seconds / 2")"
}
screech screech1 0.8 2100-1750
screech screech2 0.65 1800-1550
# Turbulence: knocks of the airframe in rough air.
synth knock1 0.35 brownnoise lowpass 220 fade q 0.003 0.35 0.33
synth knock2 0.45 brownnoise lowpass 140 fade q 0.006 0.45 0.42

final wind49-loop "Wind 4-9.wav" -6
final wind10x-loop "Wind 10-X.wav" -3
final stress-loop "Stress.wav" -4
final walk-loop "Walk.wav" -3
final run-loop "Run.wav" -3
final crouch "Crouch.wav" -6
final ground-loop "Ground Noise.wav" -2
final overspeed-loop "Overspeed Noise.wav" -4
final screech1 "Screech1.wav" -3
final screech2 "Screech2.wav" -4
final knock1 "Turbulence1.wav" -2
final knock2 "Turbulence2.wav" -2

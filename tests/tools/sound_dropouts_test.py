#!/usr/bin/env python3
"""The sound checks over recordings made here, against what a starved
machine records. A limit on a silent band: a dropout of the output in a loud
neighbouring tone does not count against the silent band, and a sound that
really plays in that band is still found, through dropouts or not; a window
made mostly of dropouts is not judged. The clicks check: a start or stop
without its fade fails it, whatever sounds beside it or after it; the
recording's own glitches (a few samples lost, a hole shorter than a dropout)
beside a faded start or stop do not."""
import array
import math
import os
import sys
import tempfile
import wave

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
from expectations import sound  # noqa: E402


class Run:
    """A run on the virtual clock whose marker lies at 0 s of the recording."""

    def __init__(self, folder):
        self.folder = folder
        self.events = [{"event": "start", "clock": "virtual"}, {"event": "marker", "t": 0.0, "ok": True}]
        self.frames = []


RATE = 22050


def record(folder, parts):
    """sound.wav from (seconds, {tone Hz: RMS level}) parts; {} is silence."""
    samples = array.array("h")
    for seconds, tones in parts:
        for n in range(int(seconds * RATE)):
            v = sum(level * math.sqrt(2) * math.sin(2 * math.pi * hz * n / RATE) for hz, level in tones.items())
            samples.append(int(round(v * 32767)))
    with wave.open(os.path.join(folder, "sound.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


MARKER = (0.25, {sound.MARKER_HZ: 0.5})
STRONG = {sound.TONES["Wind 10-X"]: 0.25}
STRONG_AND_LIGHT = {sound.TONES["Wind 10-X"]: 0.25, sound.TONES["Wind 4-9"]: 0.006}
STRONG_WITH_GAP = [(1.0, STRONG), (0.015, {}), (1.0, STRONG)]
STRONG_WITH_GAPS = [p for _ in range(20) for p in [(0.06, STRONG), (0.015, {})]]

# (what the case shows, the recording after the marker, whether "Wind 4-9" is judged silent)
CASES = [
    ("a steady loud tone leaves its neighbour silent", [(2.0, STRONG)], True),
    ("a dropout in it does too", STRONG_WITH_GAP, True),
    ("a quiet sound in the band is found", [(2.0, STRONG_AND_LIGHT)], False),
    ("also where the output drops out", [(1.0, STRONG_AND_LIGHT), (0.015, {}), (1.0, STRONG_AND_LIGHT)], False),
    ("a window mostly of dropouts is not judged", [(0.5, STRONG)] + STRONG_WITH_GAPS, False),
]


class Tone:
    """A test tone from start to stop (seconds after the marker), at an RMS
    level, faded in and out over the given seconds (a raised cosine, as the
    module fades; 0: cut)."""

    def __init__(self, slot, start, stop, level=0.25, fade_in=0.03, fade_out=0.01):
        self.hz, self.start, self.stop = sound.TONES[slot], start, stop
        self.level, self.fade_in, self.fade_out = level, fade_in, fade_out

    def gain(self, t):
        if t < self.start or t >= self.stop:
            return 0.0
        g = 1.0
        for into, fade in ((t - self.start, self.fade_in), (self.stop - t, self.fade_out)):
            if into < fade:
                g *= 0.5 - 0.5 * math.cos(math.pi * into / fade)
        return g


def record_tones(folder, tones, skips=(), holes=()):
    """sound.wav of the marker and then the tones. At each (second, samples)
    of skips the recording loses that many samples, as a starved recorder
    does; each (second, seconds) of holes is cut to digital silence and the
    sound goes on after it in its cycle."""
    samples = array.array("h")
    marker = int(MARKER[0] * RATE)
    for n in range(marker):
        samples.append(int(round(0.5 * math.sqrt(2) * math.sin(2 * math.pi * sound.MARKER_HZ * n / RATE) * 32767)))
    end = max(t.stop for t in tones) + 0.5
    lost = 0
    for n in range(int(end * RATE)):
        t = n / RATE
        lost += sum(k for at, k in skips if int(at * RATE) == n)
        if any(at <= t < at + length for at, length in holes):
            samples.append(0)
            continue
        played = (n + lost) / RATE
        v = sum(x.level * math.sqrt(2) * x.gain(played) * math.sin(2 * math.pi * x.hz * played) for x in tones)
        samples.append(int(round(v * 32767)))
    with wave.open(os.path.join(folder, "sound.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


# Run time is the recording's less the marker's quarter second.
AT = MARKER[0]
GROUND, OVERSPEED, WIND = "Ground Noise", "Overspeed Noise", "Wind 4-9"
# (what the case shows, tones, skips, holes, whether the check passes)
CLICK_CASES = [
    ("faded starts and stops pass", [Tone(GROUND, 0.3, 1.0), Tone(OVERSPEED, 0.6, 1.5)], (), (), True),
    ("a stop cut short fails", [Tone(GROUND, 0.3, 1.0, fade_out=0)], (), (), False),
    ("also beside a tone that sounds on", [Tone(GROUND, 0.3, 1.0, fade_out=0), Tone(OVERSPEED, 0.2, 1.6)], (), (),
     False),
    ("also when another sound follows the silence after it",
     [Tone(GROUND, 0.3, 1.0, fade_out=0), Tone(OVERSPEED, 1.5, 2.0)], (), (), False),
    ("a start at full loudness fails", [Tone(GROUND, 0.3, 1.0, fade_in=0)], (), (), False),
    ("a hand-over cut both ways fails",
     [Tone(WIND, 0.3, 1.0007, fade_out=0), Tone("Wind 10-X", 1.0007, 1.6, fade_in=0)],
     (), (), False),
    ("samples lost beside a faded start are the recording's",
     [Tone(GROUND, 0.2, 1.6), Tone(OVERSPEED, 1.0, 1.5)], [(1.03, 7)], (), True),
    ("and samples lost and given back within a millisecond",
     [Tone(GROUND, 0.2, 1.6), Tone(OVERSPEED, 1.0, 1.5)], [(1.1, 5), (1.1006, -5)], (), True),
    ("and a hole shorter than a dropout", [Tone(GROUND, 0.2, 1.6), Tone(OVERSPEED, 1.0, 1.5)], (), [(0.97, 0.0012)],
     True),
    ("and a dropout beside a faded stop", [Tone(GROUND, 0.2, 1.6), Tone(OVERSPEED, 0.5, 1.0)], (), [(1.05, 0.01)],
     True),
    ("a cut stop beside lost samples still fails", [Tone(GROUND, 0.2, 1.6), Tone(OVERSPEED, 0.5, 1.0, fade_out=0)],
     [(0.95, 7)], (), False),
]


# A starved sound server lost half a second of the recording between two
# markers (the second comes 1.5 s after the first in the recording, 2.0 s in
# the run); the sound is off from 0.3 s after the second marker for a second.
# Placed by the first marker alone, the silent window would reach the sound
# that came back; placed by the second, it is silent.
LOST_BETWEEN_MARKERS = [MARKER, (1.25, STRONG), MARKER, (1.0, {}), (0.75, STRONG)]


def main():
    failures, cases = 0, 0
    with tempfile.TemporaryDirectory() as folder:
        record(folder, LOST_BETWEEN_MARKERS)
        run = Run(folder)
        run.events.append({"event": "marker", "t": 2.0, "ok": True})
        ok, message = sound.check_sound({"sound": "any", "from": 2.3, "to": 3.1, "max": 0.003}, run)
        failures += report("a later marker places what follows a lost stretch", ok, message)
        cases += 1
    for what, parts, silent in CASES:
        with tempfile.TemporaryDirectory() as folder:
            record(folder, [MARKER] + parts)
            e = {"sound": "Wind 4-9", "from": 0.6, "to": 1.9, "max": 0.003}
            ok, message = sound.check_sound(e, Run(folder))
            failures += report(what, ok == silent, message)
            cases += 1
    for what, tones, skips, holes, passes in CLICK_CASES:
        with tempfile.TemporaryDirectory() as folder:
            record_tones(folder, tones, skips, holes)
            e = {"clicks": "any", "from": 0.0, "to": 2.5, "max": 0.02}
            ok, message = sound.check_clicks(e, Run(folder))
            failures += report(what, ok == passes, message)
            cases += 1
    print("%d passed, %d failed" % (cases - failures, failures))
    return 1 if failures else 0


def report(what, right, message):
    print("ok  " if right else "FAIL", what, "--", message)
    return 0 if right else 1


if __name__ == "__main__":
    sys.exit(main())

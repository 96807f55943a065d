#!/usr/bin/env python3
"""A limit on a silent band over recordings made here: a dropout of the
output in a loud neighbouring tone (what a starved machine records) does not
count against the silent band, and a sound that really plays in that band is
still found, through dropouts or not; a window made mostly of dropouts is not
judged."""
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


def main():
    failures = 0
    for what, parts, silent in CASES:
        with tempfile.TemporaryDirectory() as folder:
            record(folder, [MARKER] + parts)
            e = {"sound": "Wind 4-9", "from": 0.6, "to": 1.9, "max": 0.003}
            ok, message = sound.check_sound(e, Run(folder))
            if ok != silent:
                failures += 1
                print("FAIL", what, "--", message)
            else:
                print("ok  ", what, "--", message)
    print("%d passed, %d failed" % (len(CASES) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

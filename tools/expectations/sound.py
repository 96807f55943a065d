"""What the run sounded like: the recording (sound.wav beside the trace) by band.

A run that records (a scenario with "sound") plays, at a "marker" step, a short
tone of its own; the recording is laid over the run's timeline by that tone's
onset. With "files": "tones" each sound slot of the module plays a tone of its
own frequency (TONES), so a band tells which slot sounded:

    {"sound": "Ground Noise", "from": 6, "to": 8, "min": 0.05}
    {"sound": "any", "from": 5, "to": 9, "max": 0.003}
    {"sound": [40, 4500], "from": 5, "to": 7, "min": 0.02}
    {"sound": "Wind 4-9", "from": 7, "to": 8, "louderThan": {"from": 5, "to": 6}, "ratio": 1.2}

Levels are RMS of the band in the window, full scale 1.0; "from"/"to" are
seconds of the run. The bands are cut by sox; the windows are summed here.

    {"clicks": "any", "from": 4.5, "to": 16.8, "max": 0.02}

is the largest one-sample step where a slot's tone starts or stops in the
window (within CLICK_REACH of it), in full scale. A step is broadband, the
tones are not: it is measured above every tone and the marker (CLICK_BAND),
as the step that would leave that much there (found by sending a step of
known height through the same filter). On a busy machine the sound server
can run dry: the recording then drops to silence for a moment and comes back,
cut both ways. Such a gap is the server's, not a start or stop of the
module's: starts and stops within DROPOUT_REACH of one are left out (and
counted in the message). A starved server or recorder also loses or repeats
a few samples without falling silent: the recording jumps there, which rings
in the click band as a step does. No fade can make such a jump: a fade is a
gain, it changes how loud a tone is, never where it is in its cycle, while a
jump puts the tones that sound on through it out of their cycle (or cuts
them to silence for a moment and brings them back). Each such jump is the
recording's own glitch, left out where it lies (_glitch); the step judged is
the largest one that is not.
"""
import array
import bisect
import cmath
import json
import math
import os
import subprocess

from expectations import expectation

# Slot file name -> the tone (Hz) its test file holds. Whole numbers of cycles
# in the two seconds of a file, so every tone loops without a click.
TONES = {
    "Wind 4-9": 300, "Wind 10-X": 500, "Stress": 700, "Walk": 900, "Run": 1100, "Crouch": 1300,
    "Ground Noise": 1600, "Overspeed Noise": 2000, "Screech1": 2500, "Screech2": 3000,
    "Turbulence1": 3600, "Turbulence2": 4300,
}
MARKER_HZ = 6000
MARKER_SECONDS = 0.25
BAND_HALF_WIDTH = 60   # Hz either side of a tone
RATE = 16000           # the analysis rate
WINDOW = 0.01          # seconds per RMS window


CLICK_BAND = (8000, 10500)  # Hz: above every tone and the marker, below the sink's band edge
CLICK_REACH = 0.12          # seconds either side of a start or stop (the marker aligns to 30-45 ms)
SILENT, SOUNDING = 0.003, 0.01
DROPOUT_REACH = 0.3         # seconds: sound on both sides of a gap this near
DROPOUT_SAMPLES = 0.002     # seconds of digital silence that make a gap
# ... and at most this long: the server's gaps are a mixing period or a few
# (5 to 70 ms measured under a busy loop on every core but one); a longer
# silence is the module's own, between a stop and the next start, and a stop
# before it is judged as any other.
DROPOUT_LONGEST = 0.1


def make_files(kind, path):
    """tones DIR: the twelve test files; marker FILE: the host's marker tone."""
    fmt = ["-r", "22050", "-c", "1", "-b", "16", "-e", "signed-integer"]
    if kind == "marker":
        subprocess.run(["sox", "-D", "-n"] + fmt + [path, "synth", str(MARKER_SECONDS), "sine",
                                                     str(MARKER_HZ), "fade", "h", "0.005", str(MARKER_SECONDS), "0.005", "gain", "-3"], check=True)
        return
    os.makedirs(path, exist_ok=True)
    for name, hz in TONES.items():
        subprocess.run(["sox", "-D", "-n"] + fmt + [os.path.join(path, name + ".wav"), "synth", "2", "sine", str(hz),
                                                     "gain", "-6"], check=True)


# Around a dropout of the output (_dropouts) the cut edges ring into every
# band near the sound that dropped out (both neighbours of a tone alike). A
# limit on a silent band leaves those windows out, so that it judges what the
# module played, not the gap; it fails when they fill too much of its window
# to judge. A sound that plays where it must not plays on beside a dropout, so
# it is still found.
DROPOUT_RING = 10        # windows from a dropout's start that its edges ring into, either way
DROPOUT_MOST = 0.25      # at most this share of a window left out


class Recording:
    """The band levels of one recording, cut once per band."""

    def __init__(self, path):
        self.path = path
        self.bands = {}
        self._ringing = None

    def ringing(self):
        """The windows around the output's dropouts."""
        if self._ringing is None:
            out = set()
            for t in _dropouts_of(self):
                i = int(t / WINDOW)
                out.update(range(i - DROPOUT_RING, i + DROPOUT_RING + 1))
            self._ringing = frozenset(out)
        return self._ringing

    def windows(self, lo, hi):
        key = (lo, hi)
        if key not in self.bands:
            raw = subprocess.run(["sox", "-V1", self.path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1",
                                  "-r", str(RATE), "-", "remix", "-", "sinc", "-t", "20", "%d-%d" % (lo, hi)],
                                 check=True, stdout=subprocess.PIPE).stdout
            samples = array.array("h", raw[:len(raw) // 2 * 2])
            n = int(RATE * WINDOW)
            self.bands[key] = [sum(s * s for s in samples[i:i + n]) / n for i in range(0, len(samples) - n + 1, n)]
        return self.bands[key]

    def level(self, lo, hi, start, end, skip=frozenset()):
        w = self.windows(lo, hi)
        a, b = max(0, int(start / WINDOW)), min(len(w), int(end / WINDOW))
        kept = [w[i] for i in range(a, b) if i not in skip]
        if b <= a or len(kept) < (1 - DROPOUT_MOST) * (b - a):
            return None
        return (sum(kept) / len(kept)) ** 0.5 / 32768.0


def _click_band(path, rate):
    raw = subprocess.run(["sox", "-V1", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "1", "-",
                          "remix", "1", "sinc", "-a", "120", "%d-%d" % CLICK_BAND], check=True,
                         stdout=subprocess.PIPE).stdout
    return array.array("f", raw[:len(raw) // 4 * 4])


def _step_response(rate, folder):
    """What a step of 1.0 leaves in the click band at the recording's rate."""
    path = os.path.join(folder, "step.wav")
    n = rate
    with open(path, "wb") as f:
        data = array.array("h", [0] * (n // 2) + [16384] * (n - n // 2)).tobytes()
        head = b"RIFF" + (36 + len(data)).to_bytes(4, "little") + b"WAVEfmt " + (16).to_bytes(4, "little")
        head += (1).to_bytes(2, "little") + (1).to_bytes(2, "little") + rate.to_bytes(4, "little")
        head += (rate * 2).to_bytes(4, "little") + (2).to_bytes(2, "little") + (16).to_bytes(2, "little")
        f.write(head + b"data" + len(data).to_bytes(4, "little") + data)
    band = _click_band(path, rate)
    return max(abs(v) for v in band[n // 8:n - n // 8]) / 0.5


def _changes(rec, lo, hi):
    """Seconds of the recording where the band starts or stops sounding."""
    w = rec.windows(lo, hi)
    out, sounding = [], False
    for i, v in enumerate(w):
        level = v ** 0.5 / 32768.0
        if not sounding and level >= SOUNDING:
            out.append(i * WINDOW)
            sounding = True
        elif sounding and level <= SILENT:
            out.append(i * WINDOW)
            sounding = False
    return out


def _rate_of(rec):
    return int(subprocess.run(["soxi", "-r", rec.path], check=True, stdout=subprocess.PIPE).stdout)


def _dropouts_of(rec):
    """The recording's dropouts, found once."""
    if getattr(rec, "dropouts", None) is None:
        rec.dropouts = _dropouts(rec, _rate_of(rec))
    return rec.dropouts


def _samples_of(rec):
    """The recording's first channel as it was recorded, read once."""
    if getattr(rec, "samples", None) is None:
        raw = subprocess.run(["sox", "-V1", rec.path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1", "-",
                              "remix", "1"], check=True, stdout=subprocess.PIPE).stdout
        rec.samples = array.array("h", raw[:len(raw) // 2 * 2])
    return rec.samples


def _dropouts(rec, rate):
    """Seconds of the recording where it falls silent for a moment with sound on both sides."""
    x = _samples_of(rec)
    need, longest, reach = int(DROPOUT_SAMPLES * rate), int(DROPOUT_LONGEST * rate), int(DROPOUT_REACH * rate)
    gaps, run = [], 0
    for i, v in enumerate(x):
        if -2 <= v <= 2:
            run += 1
            continue
        if need <= run <= longest:
            start = i - run
            before = x[max(0, start - reach):start]
            after = x[i:i + reach]
            if before and after and max(map(abs, before)) > 300 and max(map(abs, after)) > 300:
                gaps.append(start / rate)
        run = 0
    return gaps


# A tone's place in its cycle is fitted over FIT seconds on either side of a
# step, GUARD seconds clear of it (the jump itself in neither fit). A tone
# sounds on through the step when it is at least STEADY (peak, full scale) on
# both sides and neither side more than STEADY_RATIO times the other: a fade
# in or out is then not under way. A tone of amplitude A put out of its cycle
# by p radians jumps by about A * p: PHASE_BREAK is the break that makes a
# step of 0.02 in a tone of 0.07 (the loudest steady tones here are 0.1 to
# 0.5), far beyond what the fits of a steady tone differ by (below 0.01 here).
GLITCH_FIT = 0.02
GLITCH_GUARD = 0.001
GLITCH_STEADY = 0.01
GLITCH_STEADY_RATIO = 2.0
GLITCH_PHASE_BREAK = 0.3
# Every tone within this ratio of itself and in its cycle on both sides: nothing
# started, stopped or changed loudness there (a source the level moves changes
# by a few hundredths in FIT seconds).
GLITCH_SAME = 1.05
GLITCH_HOLE = 0.00025   # seconds of digital silence in a tone that sounds on: a hole cut in it
GLITCH_RING = 0.004     # seconds either side of a glitch that its step rings into the click band
GLITCH_MOST = 50        # glitches looked at around one start or stop before the rest is taken as it is


def _tone(x, rate, hz, a, b):
    """The complex amplitude (peak, full scale) of a tone over samples [a, b),
    its phase counted from the recording's start, so that a tone going on
    unbroken has one phase in every window. Hann-weighted: the tones beside it
    leak in far below it."""
    a, b = max(0, a), min(len(x), b)
    if b - a < 2:
        return 0j
    turn = cmath.exp(-2j * math.pi * hz / rate)
    at = cmath.exp(-2j * math.pi * hz * a / rate)
    total, weights, n = 0j, 0.0, b - a
    for k in range(n):
        w = 0.5 - 0.5 * math.cos(2 * math.pi * (k + 0.5) / n)
        total += x[a + k] * w * at
        weights += w
        at *= turn
    return 2 * total / weights / 32768.0


def _hole_near(x, i, reach, hole):
    """A run of at least hole samples of digital silence within reach of sample i."""
    run = 0
    for v in x[max(0, i - reach):i + reach]:
        run = run + 1 if -2 <= v <= 2 else 0
        if run >= hole:
            return True
    return False


def _glitch(x, rate, i):
    """Whether the recording itself jumps at sample i: the loudest tone that
    sounds on through it is put out of its cycle, or has a hole cut in it, or
    nothing starts, stops or changes there at all (samples lost and given
    back within the guard). A start or stop of the module's, faded or not,
    leaves every tone that sounds on through it in its cycle and whole, and
    changes the one that starts or stops; with no tone sounding on, a step is
    never the recording's."""
    guard, fit = int(GLITCH_GUARD * rate), int(GLITCH_FIT * rate)
    loudest, broken, unchanged = 0.0, False, True
    for hz in list(TONES.values()) + [MARKER_HZ]:
        before = _tone(x, rate, hz, i - guard - fit, i - guard)
        after = _tone(x, rate, hz, i + guard, i + guard + fit)
        low, high = sorted((abs(before), abs(after)))
        if high < GLITCH_STEADY:
            continue
        turned = abs(cmath.phase(after / before)) if low > 0 else math.pi
        unchanged = unchanged and high <= GLITCH_SAME * low and turned <= GLITCH_PHASE_BREAK
        if low < GLITCH_STEADY or high > GLITCH_STEADY_RATIO * low or low <= loudest:
            continue
        loudest, broken = low, turned > GLITCH_PHASE_BREAK
    if loudest == 0:
        return False
    return broken or unchanged or _hole_near(x, i, 2 * guard, max(2, int(GLITCH_HOLE * rate)))


def _largest_step(rec, rate, a, b, limit):
    """The largest step of the click band in samples [a, b) that is not the
    recording's own glitch, and the glitches passed over on the way. Only a
    step over the limit is looked at: one within it passes either way."""
    band, x = rec.click_band, _samples_of(rec)
    ring = int(GLITCH_RING * rate)
    glitches = []
    for i in sorted(range(a, b), key=lambda k: -abs(band[k])):
        if any(abs(i - g) <= ring for g in glitches):
            continue
        step = abs(band[i]) / rec.step_response
        if step > limit and len(glitches) < GLITCH_MOST and _glitch(x, rate, i):
            glitches.append(i)
            continue
        return step, glitches
    return 0.0, glitches


@expectation("clicks")
def check_clicks(e, run):
    rec, why = recording_of(run)
    name = "clicks %s %s-%s s" % (json.dumps(e["clicks"]), e.get("from"), e.get("to"))
    if rec is None:
        return False, name + ": " + why
    rate = _rate_of(rec)
    if getattr(rec, "click_band", None) is None:
        rec.click_band = _click_band(rec.path, rate)
        rec.step_response = _step_response(rate, os.path.dirname(rec.path) or ".")
    start, end = e["from"] + run.offset, e["to"] + run.offset
    _dropouts_of(rec)
    found = sorted(t for lo, hi in _bands(e["clicks"]) for t in _changes(rec, lo, hi) if start <= t <= end)
    changes = [t for t in found if all(abs(t - g) > DROPOUT_REACH for g in rec.dropouts)]
    worst, at, glitches = 0.0, None, set()
    for t in changes:
        a, b = max(0, int((t - CLICK_REACH) * rate)), min(len(rec.click_band), int((t + CLICK_REACH) * rate))
        peak, passed = _largest_step(rec, rate, a, b, e["max"])
        glitches.update(passed)
        if peak > worst:
            worst, at = peak, t - run.offset
    where = " at %.2f s" % at if at is not None else ""
    msg = "%s: %d starts and stops, largest step %.4f%s, want at most %s" % (name, len(changes), worst, where, e["max"])
    if len(found) > len(changes):
        msg += "; %d left out beside the sound server's %d dropouts" % (len(found) - len(changes), len(rec.dropouts))
    if glitches:
        msg += "; the recording's own glitches left out at %s s" % ", ".join(
            "%.3f" % (g / rate - run.offset) for g in sorted(glitches))
    return worst <= e["max"], msg


def recording_of(run):
    if getattr(run, "recording", None) is None:
        path = os.path.join(getattr(run, "folder", "."), "sound.wav")
        if not os.path.exists(path):
            return None, "no recording (%s)" % path
        run.recording = Recording(path)
        run.offset = _marker_offset(run)
        run.wall = _wall_clock(run)
    if run.offset is None:
        return None, "the marker tone is not in the recording"
    return run.recording, ""


def _marker_offset(run):
    """Recording time minus run time at the first marker, from its onset. Every
    later marker the run played and the recording holds is kept as an anchor of
    its own (run.anchors): a starved sound server loses stretches of the
    recording without a trace, so the sounds after such a loss come earlier
    than the first marker says; a marker after it puts them back in place."""
    marks = sorted((r for r in run.events if r.get("event") == "marker" and r.get("ok")), key=lambda r: r["t"])
    if not marks:
        return None
    w = run.recording.windows(MARKER_HZ - 200, MARKER_HZ + 200)
    if not w:
        return None
    peak = max(w)
    if peak ** 0.5 / 32768.0 < 0.01:
        return None
    run.marker_t = marks[0]["t"]
    onsets = _marker_onsets(w, peak)
    first = onsets[0]
    if first == 0:
        # The recording began inside the marker: its end tells where it began.
        fall = next((i for i in range(len(w)) if w[i] < 0.25 * peak), len(w))
        first = fall * WINDOW - MARKER_SECONDS
    else:
        first *= WINDOW
    run.anchors = [(run.marker_t, first)]
    # Later anchors only where every marker played is heard once, in order.
    if len(onsets) == len(marks):
        run.anchors += [(m["t"], i * WINDOW) for m, i in zip(marks[1:], onsets[1:])]
    return first - run.marker_t


def _later_markers(run, t):
    """The later marker a window at run time t is placed by, if any."""
    later = [(m, o) for m, o in getattr(run, "anchors", [])[1:] if m <= t]
    return ", placed by the marker at %.1f s (%+.3f s)" % (later[-1][0], later[-1][1] - later[-1][0]) if later else ""


def _marker_onsets(w, peak):
    """The windows where the marker tone rises, one for each time it plays."""
    onsets, on = [], False
    for i, v in enumerate(w):
        if not on and v >= 0.25 * peak:
            onsets.append(i)
            on = True
        elif on and v < 0.05 * peak:
            on = False
    return onsets


def _wall_clock(run):
    """(run seconds, wall seconds) of every frame of a run on the real clock, whose
    rows carry the clock the module read; None on the virtual clock. A busy
    machine holds frames back and then runs them back to back: the sounds they
    start follow the frames, not the run's own seconds."""
    start = next((r for r in run.events if r.get("event") == "start"), {})
    if start.get("clock") != "real":
        return None
    rows = [(f["t"], f["ms"]) for f in run.frames if "ms" in f]
    if len(rows) < 2:
        return None
    first = rows[0][1]
    return [(t, ((ms - first) % 2 ** 32) / 1000.0) for t, ms in rows]


def _wall_at(wall, t):
    """The wall seconds at run time t, between the frames around it; beyond the
    first or last frame, at the run's own pace."""
    times = [p[0] for p in wall]
    i = bisect.bisect_left(times, t)
    if i == 0:
        return wall[0][1] + (t - wall[0][0])
    if i == len(wall):
        return wall[-1][1] + (t - wall[-1][0])
    (t0, w0), (t1, w1) = wall[i - 1], wall[i]
    return w0 + (w1 - w0) * (t - t0) / (t1 - t0) if t1 > t0 else w1


def _recording_time(run, t):
    """Where run time t lies in the recording: the onset of the last marker
    played by then (the first before any), and the wall clock from that
    marker's frame on where the run has it."""
    anchors = getattr(run, "anchors", None) or [(run.marker_t, run.marker_t + run.offset)]
    mark, onset = anchors[0]
    for m, o in anchors[1:]:
        if m <= t:
            mark, onset = m, o
    if run.wall is None:
        return onset + (t - mark)
    return onset + _wall_at(run.wall, t) - _wall_at(run.wall, mark)


def _bands(which):
    if isinstance(which, list):
        return [tuple(which)]
    if which == "any":
        return [(hz - BAND_HALF_WIDTH, hz + BAND_HALF_WIDTH) for hz in TONES.values()]
    hz = TONES[which]
    return [(hz - BAND_HALF_WIDTH, hz + BAND_HALF_WIDTH)]


def _level(rec, run, which, start, end, skip=frozenset()):
    a, b = _recording_time(run, start), _recording_time(run, end)
    levels = [rec.level(lo, hi, a, b, skip) for lo, hi in _bands(which)]
    return None if None in levels else max(levels)


def _dropouts_in(rec, run, start, end):
    a, b = int(_recording_time(run, start) / WINDOW), int(_recording_time(run, end) / WINDOW)
    return sum(1 for i in rec.ringing() if a <= i < b) * WINDOW


@expectation("sound")
def check_sound(e, run):
    rec, why = recording_of(run)
    name = "sound %s %s-%s s" % (json.dumps(e["sound"]), e.get("from"), e.get("to"))
    if rec is None:
        return False, name + ": " + why
    silent = "max" in e and "min" not in e and "louderThan" not in e
    level = _level(rec, run, e["sound"], e["from"], e["to"], rec.ringing() if silent else frozenset())
    if level is None:
        return False, name + ": outside the recording, or too many dropouts in it to judge"
    msg = "%s: %.4f (marker at %+.3f s%s)" % (name, level, run.offset, _later_markers(run, e["from"]))
    if silent and _dropouts_in(rec, run, e["from"], e["to"]) > 0:
        msg += ", %.2f s around dropouts left out" % _dropouts_in(rec, run, e["from"], e["to"])
    if "louderThan" in e:
        other = e["louderThan"]
        base = _level(rec, run, e["sound"], other["from"], other["to"])
        if base is None:
            return False, msg + ", the other window is outside the recording"
        ratio = e.get("ratio", 1.0)
        return level >= ratio * base, msg + " against %.4f at %s-%s s, want %.2f times" % (
            base, other["from"], other["to"], ratio)
    ok = ("min" not in e or level >= e["min"]) and ("max" not in e or level <= e["max"])
    return ok, msg + "".join(", want %s %s" % (k, e[k]) for k in ("min", "max") if k in e)

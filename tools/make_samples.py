#!/usr/bin/python3
"""Renders the sampled instruments of the data archive.

For every instrument one MIDI file with all 37 notes (MIDI 48..84) goes through
fluidsynth in a single run (loading the soundfont is most of the cost), the four
instruments in parallel. Each note is then cut out, tuned to within a cent of
equal temperament (the organ's fundamental raised where its partials drown
it), levelled to one loudness, trimmed to 2 s with a soft fade at the end and
encoded as mono Ogg Vorbis.

Usage: make_samples.py OUTDIR [--soundfont PATH] [--quality Q] [--work DIR]
Needs: fluidsynth, fluid-soundfont-gm, sox, vorbis-tools (oggenc), python3-numpy, python3-scipy.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import numpy as np
from scipy.signal import lfilter

RATE = 44100
FIRST_MIDI_NOTE = 48
NOTE_COUNT = 37

# Archive name prefix -> General MIDI program. "Orgel " keeps its blank: the
# program looks the files up as name + index + ".ogg".
INSTRUMENTS = [
    ("Piano", 0),  # Acoustic Grand Piano
    ("Orgel ", 19),  # Church Organ
    ("Strings", 48),  # String Ensemble 1
    ("Flute", 73),
]

# From A#4 up, the soundfont's church organ switches to samples with a loud
# quint (a partial at 1.5 times the note, as loud as the fundamental): heard
# alone, such a note sounds an octave low or like a fifth, which an ear-training
# program cannot have. Those notes play the clean A4 sample, bent up instead.
HIGHEST_CLEAN_KEY = {19: 69}
BEND_RANGE_SEMITONES = 16  # a whole semitone is then exactly 512 bend steps

NOTE_SPACING_MS = 4000  # room for the release of one note before the next
NOTE_HOLD_MS = 2600  # held past the sample's end, so no release phase is heard
FIRST_NOTE_MS = 500
VELOCITY = 100

SAMPLE_SECONDS = 2.0
FADE_OUT_SECONDS = 0.35
FADE_IN_SECONDS = 0.002
PRE_ONSET_SECONDS = 0.001
LOUDNESS_WINDOW_SECONDS = 0.5  # the part of a note that short notes let through
TARGET_LOUDNESS_DB = -20.0  # K-weighted mean square over that window
PEAK_CEILING_DB = -1.0
TUNE_TOLERANCE_CENTS = 0.5

# The church organ's attack and several of its zones put the second or fourth partial up to 11 dB
# over the fundamental: a beginner hears such a note an octave (or two) high. Its fundamental is
# raised by a peaking filter until neither partial stands more than this far above it, measured over
# the first half second (what short notes let through), over the sustain and over the whole sample.
RAISE_FUNDAMENTAL = {19: 3.0}
FUNDAMENTAL_Q = 2.5
PARTIAL_WINDOWS = ((0.0, 0.5), (0.3, 1.3), (0.0, SAMPLE_SECONDS))

# Pitch measurement: several windows after the attack, so vibrato and the
# beating of layered samples average out.
PITCH_WINDOW = 2048
PITCH_FIRST_SECONDS = 0.35
PITCH_LAST_SECONDS = 1.45
PITCH_STEP_SECONDS = 0.1
PITCH_LONGEST_LAG = 1400


# ---------------------------------------------------------------- MIDI file


def _var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


def write_midi(path, program):
    """Format 0, 500 ticks per quarter at 120 bpm: one tick is one millisecond."""
    events = []  # (time_ms, bytes), kept in this order within a tick

    def at(time_ms, data):
        events.append((time_ms, len(events), data))

    at(0, b"\xff\x51\x03" + (500000).to_bytes(3, "big"))
    at(0, bytes([0xC0, program]))
    for cc, value in ((7, 127), (11, 127), (91, 0), (93, 0)):
        at(0, bytes([0xB0, cc, value]))
    # Pitch-bend range by RPN 0; the data entry must follow the RPN select.
    for cc, value in ((101, 0), (100, 0), (6, BEND_RANGE_SEMITONES), (38, 0), (101, 127), (100, 127)):
        at(0, bytes([0xB0, cc, value]))
    for i in range(NOTE_COUNT):
        note = FIRST_MIDI_NOTE + i
        key = min(note, HIGHEST_CLEAN_KEY.get(program, 127))
        bend = 8192 + (note - key) * 8192 // BEND_RANGE_SEMITONES
        start = FIRST_NOTE_MS + i * NOTE_SPACING_MS
        at(start - 200, bytes([0xE0, bend & 0x7F, bend >> 7]))
        at(start, bytes([0x90, key, VELOCITY]))
        at(start + NOTE_HOLD_MS, bytes([0x80, key, 0]))
    at(FIRST_NOTE_MS + NOTE_COUNT * NOTE_SPACING_MS, b"\xff\x2f\x00")
    events.sort()
    track = bytearray()
    now = 0
    for time_ms, _, data in events:
        track += _var_len(time_ms - now) + data
        now = time_ms
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 500))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


# ---------------------------------------------------------------- audio I/O


def read_float_stereo(path):
    raw = subprocess.run(
        ["sox", path, "-t", "f32", "-r", str(RATE), "-c", "2", "-"], check=True, capture_output=True
    ).stdout
    return np.frombuffer(raw, dtype="<f4").astype(np.float64).reshape(-1, 2)


def shift_cents(signal, cents):
    """Retunes by resampling (sox speed): the timbre moves with the pitch, which
    for a few cents is inaudible, and unlike a time-stretch it adds no artefacts."""
    raw = subprocess.run(
        ["sox", "-t", "f32", "-r", str(RATE), "-c", "1", "-", "-t", "f32", "-",
         "speed", "%.4fc" % cents, "rate", "-v", str(RATE)],
        input=signal.astype("<f4").tobytes(), check=True, capture_output=True,
    ).stdout
    return np.frombuffer(raw, dtype="<f4").astype(np.float64)


def write_wav16(path, signal):
    pcm = np.clip(np.round(signal * 32767), -32768, 32767).astype("<i2").tobytes()
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(pcm)) + pcm)


# ---------------------------------------------------------------- pitch


def expected_hz(midi_note):
    return 440.0 * 2 ** ((midi_note - 69) / 12)


def fundamental_filter(signal, expected):
    """An 8th-order Butterworth low-pass at 1.4 times the expected fundamental
    (four cascaded biquads): the second partial comes out 25 dB down. The
    period is refined on what is left, so the inharmonic, slightly sharp upper
    partials of a piano cannot pull the measure above the fundamental."""
    cutoff = 1.4 * expected
    w0 = 2 * np.pi * cutoff / RATE
    out = signal
    for k in range(4):
        q = 1 / (2 * np.cos(np.pi * (2 * k + 1) / 16))
        alpha = np.sin(w0) / (2 * q)
        cw = np.cos(w0)
        b = np.array([(1 - cw) / 2, 1 - cw, (1 - cw) / 2]) / (1 + alpha)
        a = np.array([1.0, -2 * cw / (1 + alpha), (1 - alpha) / (1 + alpha)])
        out = lfilter(b, a, out)
    return out


def _nsdf(signal, start, lag):
    x = signal[start : start + PITCH_WINDOW]
    y = signal[start + lag : start + lag + PITCH_WINDOW]
    m = float(np.dot(x, x) + np.dot(y, y))
    return 2.0 * float(np.dot(x, y)) / m if m > 0 else 0.0


def _refine(signal, start, lag):
    a, b, c = (_nsdf(signal, start, lag + d) for d in (-1, 0, 1))
    denom = a - 2 * b + c
    return lag + (0.5 * (a - c) / denom if denom < 0 else 0.0)


def window_period(signal, low_passed, start, expected_period):
    """Period in samples of one window, by the normalised square difference
    function (McLeod). On the full signal, the first of its peaks that reaches
    90 % of the highest is the fundamental, so strong upper partials cause no
    octave error; the lags searched reach more than an octave to either side
    of the expected period, so a sample an octave off would show as one. The
    period is then refined on the low-passed signal, at the peaks of 1, 2, 4
    ... periods, each sought where the previous estimate puts it."""
    if start + PITCH_WINDOW + PITCH_LONGEST_LAG + 4 > len(signal):
        return None
    lo = max(2, int(expected_period / 2.2))
    hi = min(PITCH_LONGEST_LAG - 2, int(expected_period * 2.2) + 1)
    values = [_nsdf(signal, start, lag) for lag in range(lo - 1, hi + 2)]
    peaks = [i for i in range(1, len(values) - 1)
             if values[i] > 0 and values[i] >= values[i - 1] and values[i] > values[i + 1]]
    if not peaks:
        return None
    best = max(values[i] for i in peaks)
    if best < 0.5:
        return None
    first = next(i for i in peaks if values[i] >= 0.9 * best)
    period = lo - 1 + first
    multiple = 1
    while multiple * period < PITCH_LONGEST_LAG - 4:
        predicted = int(round(multiple * period))
        lag = max(range(predicted - 2, predicted + 3), key=lambda l: _nsdf(low_passed, start, l))
        period = _refine(low_passed, start, lag) / multiple
        multiple *= 2
    return period


def measure_cents(signal, midi_note):
    """Deviation in cents from the note: the mean over the windows that lie
    within 50 cents of their median (a stray window cannot pull it)."""
    expected_period = RATE / expected_hz(midi_note)
    low_passed = fundamental_filter(signal, expected_hz(midi_note))
    cents = []
    t = PITCH_FIRST_SECONDS
    while t <= PITCH_LAST_SECONDS + 1e-9:
        period = window_period(signal, low_passed, int(t * RATE), expected_period)
        if period:
            cents.append(1200 * np.log2(expected_period / period))
        t += PITCH_STEP_SECONDS
    if not cents:
        return None
    median = float(np.median(cents))
    close = [c for c in cents if abs(c - median) <= 50]
    return float(np.mean(close)) if len(close) * 2 > len(cents) else median


# ---------------------------------------------------------------- partials


def hann_spectrum(signal, start_s, end_s):
    """Magnitudes of the spectrum of a Hann-windowed stretch start_s..end_s, zero-padded to at least
    four times its length: the bins then stand an eighth of the window's main lobe (+-2 / length Hz)
    apart, so a partial reads within 0.1 dB of its peak wherever it falls between them. Returns the
    magnitudes and the width of a bin in Hz."""
    seg = signal[int(start_s * RATE) : int(end_s * RATE)]
    size = 1
    while size < 4 * len(seg):
        size *= 2
    return np.abs(np.fft.rfft(seg * np.hanning(len(seg)), size)), RATE / size


def partial_db(spectrum, hz):
    """Level in dB of the partial at hz: the strongest bin within 0.3 % of it (the notes are tuned to
    a cent, the partials of a real instrument lie a little off the exact multiples), at least the bin
    nearest hz."""
    magnitude, bin_hz = spectrum
    last = min(len(magnitude) - 1, int(round(hz * 1.003 / bin_hz)))
    first = min(int(round(hz * 0.997 / bin_hz)), last)
    return 20 * np.log10(magnitude[first : last + 1].max() + 1e-12)


def partials_over_fundamental(signal, hz):
    """How far the louder of the 2nd and 4th partials stands above the fundamental, in the worse window."""
    worst = -1000.0
    for a, b in PARTIAL_WINDOWS:
        spectrum = hann_spectrum(signal, a, b)
        fundamental = partial_db(spectrum, hz)
        worst = max(worst, max(partial_db(spectrum, h * hz) for h in (2, 4)) - fundamental)
    return worst


def peaking(signal, hz, gain_db):
    """RBJ peaking filter: gain_db at hz, falling off within about an octave."""
    big_a = 10 ** (gain_db / 40)
    w0 = 2 * np.pi * hz / RATE
    alpha = np.sin(w0) / (2 * FUNDAMENTAL_Q)
    cw = np.cos(w0)
    b = [1 + alpha * big_a, -2 * cw, 1 - alpha * big_a]
    a = [1 + alpha / big_a, -2 * cw, 1 - alpha / big_a]
    return lfilter(b, a, signal)


def raise_fundamental(seg, midi_note, limit_db):
    """Raises the fundamental until the 2nd and 4th partials stand at most limit_db above it; the
    filter also lifts the 2nd partial a little, so the gain is found in a few deterministic steps."""
    hz = expected_hz(midi_note)
    gain = 0.0
    for _ in range(6):
        shaped = peaking(seg, hz, gain) if gain > 0 else seg
        excess = partials_over_fundamental(shape(shaped), hz) - limit_db
        if excess <= 0:
            return shaped, gain
        gain += 1.3 * excess + 0.1
    sys.exit("note %d: fundamental cannot be raised enough" % midi_note)


# ---------------------------------------------------------------- loudness


def _biquad_gain(b, a, w):
    z = np.exp(-1j * w)
    return np.abs((b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)) ** 2


def k_weighted_power(signal):
    """Mean square after the K-weighting of ITU-R BS.1770 (a high shelf of
    +4 dB above 1.5 kHz and a high-pass at 38 Hz), evaluated in the frequency
    domain so no filter state is needed."""
    n = len(signal)
    spectrum = np.abs(np.fft.rfft(signal)) ** 2
    w = 2 * np.pi * np.fft.rfftfreq(n, 1 / RATE) / RATE
    gain_db, q, fc = 4.0, 1 / np.sqrt(2), 1500.0
    big_a = 10 ** (gain_db / 40)
    w0 = 2 * np.pi * fc / RATE
    alpha = np.sin(w0) / (2 * q)
    cw, sa = np.cos(w0), 2 * np.sqrt(big_a) * alpha
    shelf_b = [big_a * ((big_a + 1) + (big_a - 1) * cw + sa), -2 * big_a * ((big_a - 1) + (big_a + 1) * cw),
               big_a * ((big_a + 1) + (big_a - 1) * cw - sa)]
    shelf_a = [(big_a + 1) - (big_a - 1) * cw + sa, 2 * ((big_a - 1) - (big_a + 1) * cw),
               (big_a + 1) - (big_a - 1) * cw - sa]
    w0 = 2 * np.pi * 38.0 / RATE
    alpha = np.sin(w0) / (2 * 0.5)
    cw = np.cos(w0)
    hp_b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
    hp_a = [1 + alpha, -2 * cw, 1 - alpha]
    weighted = spectrum * _biquad_gain(shelf_b, shelf_a, w) * _biquad_gain(hp_b, hp_a, w)
    # Parseval for a real FFT: interior bins stand for two.
    total = weighted[0] + 2 * weighted[1:].sum()
    if n % 2 == 0:
        total -= weighted[-1]
    return total / (n * n)


# ---------------------------------------------------------------- main


def render_all(soundfont, work):
    procs = []
    for _, program in INSTRUMENTS:
        mid = os.path.join(work, "%d.mid" % program)
        wav = os.path.join(work, "%d.wav" % program)
        write_midi(mid, program)
        procs.append(subprocess.Popen(
            ["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.8", "-r", str(RATE),
             "-O", "float", "-T", "wav", "-F", wav, soundfont, mid],
            stdout=subprocess.DEVNULL))
    for p in procs:
        if p.wait() != 0:
            sys.exit("fluidsynth failed")


def shape(seg):
    n = int(SAMPLE_SECONDS * RATE)
    seg = seg[:n].copy()
    fade_in = int(FADE_IN_SECONDS * RATE)
    seg[:fade_in] *= np.linspace(0.0, 1.0, fade_in, endpoint=False)
    fade_out = int(FADE_OUT_SECONDS * RATE)
    seg[-fade_out:] *= 0.5 * (1 + np.cos(np.linspace(0.0, np.pi, fade_out)))
    return seg


def process_note(stereo, index, program):
    start = int((FIRST_NOTE_MS + index * NOTE_SPACING_MS) / 1000 * RATE)
    seg = stereo[start : start + int(3.2 * RATE)].mean(axis=1)
    # The onset is where the note first rises to 50 dB under its peak; a
    # millisecond before it is still silence, so cutting there cannot click.
    peak = np.max(np.abs(seg))
    onset = int(np.argmax(np.abs(seg) > peak * 10 ** (-50 / 20)))
    seg = seg[max(0, onset - int(PRE_ONSET_SECONDS * RATE)) :]
    midi_note = FIRST_MIDI_NOTE + index
    measured = []
    best = None
    for attempt in range(4):
        dev = measure_cents(shape(seg), midi_note)
        if dev is None:
            sys.exit("no pitch found for note %d" % midi_note)
        measured.append(dev)
        if best is None or abs(dev) < abs(best[0]):
            best = (dev, seg)
        if abs(dev) <= TUNE_TOLERANCE_CENTS or attempt == 3:
            break
        seg = shift_cents(seg, -dev)
    # Layered samples beat, so a retuned note can measure a little worse than
    # the one before it; keep whichever came closest.
    seg, raised = best[1], 0.0
    if program in RAISE_FUNDAMENTAL:
        seg, raised = raise_fundamental(seg, midi_note, RAISE_FUNDAMENTAL[program])
    return shape(seg), measured, best[0], raised


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("outdir")
    ap.add_argument("--soundfont", default="/usr/share/sounds/sf2/FluidR3_GM.sf2")
    ap.add_argument("--quality", default="3")
    ap.add_argument("--work", help="keep the intermediate files here")
    args = ap.parse_args()
    for tool in ("fluidsynth", "sox", "oggenc"):
        if not shutil.which(tool):
            sys.exit("missing tool: " + tool)
    if not os.path.isfile(args.soundfont):
        sys.exit("missing soundfont: " + args.soundfont)
    work = args.work or tempfile.mkdtemp(prefix="kelvo-samples-")
    os.makedirs(work, exist_ok=True)
    render_all(args.soundfont, work)

    notes = {}
    report = []
    for name, program in INSTRUMENTS:
        stereo = read_float_stereo(os.path.join(work, "%d.wav" % program))
        for i in range(NOTE_COUNT):
            seg, measured, final, raised = process_note(stereo, i, program)
            notes[(name, i)] = seg
            report.append((name, i, measured, final, raised))

    # One loudness for every note of every instrument; a note whose peak would
    # pass the ceiling stays quieter.
    win = int(LOUDNESS_WINDOW_SECONDS * RATE)
    ceiling = 10 ** (PEAK_CEILING_DB / 20)
    levels = {}
    for key, seg in notes.items():
        loudness = 10 * np.log10(k_weighted_power(seg[:win]))
        gain = min(10 ** ((TARGET_LOUDNESS_DB - loudness) / 20), ceiling / np.max(np.abs(seg)))
        notes[key] = seg * gain
        levels[key] = (loudness + 20 * np.log10(gain), 20 * np.log10(np.max(np.abs(seg)) * gain))

    os.makedirs(args.outdir, exist_ok=True)
    encoders = []
    for (name, i), seg in notes.items():
        wav = os.path.join(work, "%s%d.wav" % (name, i))
        write_wav16(wav, seg)
        out = os.path.join(args.outdir, "%s%d.ogg" % (name, i))
        # A fixed stream serial number keeps regenerated files identical.
        serial = str(1000 + 100 * [n for n, _ in INSTRUMENTS].index(name) + i)
        encoders.append(subprocess.Popen(["oggenc", "-Q", "-q", args.quality, "-s", serial, "-o", out, wav]))
        if len(encoders) >= (os.cpu_count() or 2):
            if encoders.pop(0).wait() != 0:
                sys.exit("oggenc failed")
    for p in encoders:
        if p.wait() != 0:
            sys.exit("oggenc failed")

    for name, i, measured, final, raised in report:
        loud, peak = levels[(name, i)]
        print("%-8s %2d  pitch %s  kept %+5.2f  loudness %6.1f dB  peak %5.1f dBFS%s"
              % (name.strip(), i, "  ->  ".join("%+6.2f" % c for c in measured), final, loud, peak,
                 "  fundamental +%.1f dB" % raised if raised else ""))
    print("pitch: rendered up to %.1f cents off, after tuning up to %.2f cents"
          % (max(abs(r[2][0]) for r in report), max(abs(r[3]) for r in report)))
    print("loudness: %.1f..%.1f dB (K-weighted, first %.1f s), peaks up to %.1f dBFS"
          % (min(l for l, _ in levels.values()), max(l for l, _ in levels.values()),
             LOUDNESS_WINDOW_SECONDS, max(p for _, p in levels.values())))
    if not args.work:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()

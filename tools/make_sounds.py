#!/usr/bin/python3
"""Synthesises the game's eleven sound effects from assets/sounds/effects.json.

Every effect is a sum of layers, each starting at its own time:
    tone   an oscillator: "wave" (sine, triangle, square, saw, band-limited by
           "max_harmonic" and "max_freq") or explicit "partials" [[ratio, amplitude], ...],
           a "freq" glide, an optional "vibrato" {"rate", "depth_cents", "phase" in cycles} and an "amp" envelope
    notes  a melody "NAME[:beats] ..." (C5, F#4, Bb3; "-" rests) on one wave with a
           per-note attack, exponential decay, release and legato
    noise  white noise through a "lowpass" or "bandpass" filter with a gliding "cutoff"
    vowel  a voice: harmonics of a gliding "pitch" shaped by "formants"
           [[centre, bandwidth, gain], ...], a spectral "tilt" and some "breath" noise

An effect is normalised to its "loudness_db" (RMS, dBFS); one whose peaks would then pass
the set's "peak_limit_db" goes through a soft limiter instead, driven just hard enough to
reach its loudness under that ceiling. It gets short fades at both ends so it starts and
stops without a click. A "loop" effect instead gets no fades: its oscillators are tuned to a whole number of
cycles over the effect so that the last sample runs smoothly into the first.

Writes data/sound/<file> as 22050 Hz mono 16-bit PCM WAV. Run from the repository root
with no arguments.
"""

import json
import math
import os
import random
import struct
import sys
import wave

PARAMETERS = "assets/sounds/effects.json"
OUTPUT_DIR = "data/sound"
FULL_SCALE = 32767
# Partials above this share of the Nyquist frequency fade out instead of aliasing.
BAND_EDGE = 0.8
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
TWO_PI = 2.0 * math.pi
# The soft limiter: linear up to this share of the ceiling, and driven at most this many
# times past the ceiling.
KNEE = 0.5
MAX_DRIVE = 4.0


class SoundError(Exception):
    pass


class Curve:
    """Breakpoints [[time, value], ...]; exponential curves glide in ratio, not in steps."""

    def __init__(self, points, exponential):
        if not points:
            raise SoundError("empty breakpoint list")
        self.times = [float(point[0]) for point in points]
        self.values = [float(point[1]) for point in points]
        self.exponential = exponential
        if exponential and min(self.values) <= 0:
            raise SoundError("a frequency glide needs positive values")

    def at(self, t):
        if t <= self.times[0]:
            return self.values[0]
        for i in range(1, len(self.times)):
            if t <= self.times[i]:
                t0, t1 = self.times[i - 1], self.times[i]
                v0, v1 = self.values[i - 1], self.values[i]
                share = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
                if self.exponential:
                    return v0 * (v1 / v0) ** share
                return v0 + (v1 - v0) * share
        return self.values[-1]

    def end(self):
        return self.times[-1]


def wave_partials(layer):
    if "partials" in layer:
        return [(float(ratio), float(amplitude)) for ratio, amplitude in layer["partials"]]
    shape = layer.get("wave", "sine")
    top = int(layer.get("max_harmonic", 15))
    if shape == "sine":
        return [(1.0, 1.0)]
    if shape == "square":
        return [(k, 1.0 / k) for k in range(1, top + 1, 2)]
    if shape == "saw":
        return [(k, 1.0 / k) for k in range(1, top + 1)]
    if shape == "triangle":
        return [(k, (-1) ** ((k - 1) // 2) / (k * k)) for k in range(1, top + 1, 2)]
    raise SoundError("unknown wave %r" % shape)


def band_weight(frequency, limit):
    """1 well below the limit, fading to 0 across its last tenth."""
    if frequency >= limit:
        return 0.0
    return min(1.0, (limit - frequency) / (0.1 * limit))


def vibrato_factor(vibrato, t):
    if not vibrato:
        return 1.0
    angle = TWO_PI * (vibrato["rate"] * t + vibrato.get("phase", 0.0))
    cents = vibrato["depth_cents"] * math.sin(angle)
    return 2.0 ** (cents / 1200.0)


def oscillate(increments, partials, limit, rate, amplitude, phase=0.0):
    """Sums the partials over a base phase advanced by the given cycles per sample."""
    samples = []
    for increment, level in zip(increments, amplitude):
        base = increment * rate
        value = 0.0
        for ratio, weight in partials:
            value += weight * band_weight(ratio * base, limit) * math.sin(TWO_PI * ratio * phase)
        samples.append(value * level)
        phase += increment
    return samples


def render_tone(layer, length, rate, loop):
    freq = Curve(layer["freq"], exponential=True)
    amp = Curve(layer["amp"], exponential=False)
    vibrato = layer.get("vibrato")
    limit = min(float(layer.get("max_freq", 8000)), BAND_EDGE * rate / 2)
    increments = [freq.at(i / rate) * vibrato_factor(vibrato, i / rate) / rate
                  for i in range(length)]
    start = 0.0
    if loop:
        cycles = sum(increments)
        whole = max(1, round(cycles))
        increments = [increment * whole / cycles for increment in increments]
        # Half a step late, so the zero crossing falls between the last and the first sample.
        start = increments[0] / 2
    amplitude = [amp.at(i / rate) for i in range(length)]
    return oscillate(increments, wave_partials(layer), limit, rate, amplitude, start)


def note_frequency(name):
    letter = name[0].upper()
    if letter not in NOTE_NAMES:
        raise SoundError("unknown note %r" % name)
    semitone = NOTE_NAMES[letter]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    if not rest.lstrip("-").isdigit():
        raise SoundError("note %r lacks its octave" % name)
    midi = 12 * (int(rest) + 1) + semitone
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def render_notes(layer, rate):
    beat = float(layer["beat"])
    attack = float(layer["attack"])
    decay = float(layer["decay"])
    release = float(layer["release"])
    legato = float(layer.get("legato", 0.9))
    vibrato = layer.get("vibrato")
    partials = wave_partials(layer)
    limit = min(float(layer.get("max_freq", 8000)), BAND_EDGE * rate / 2)
    samples = []
    for token in layer["notes"].split():
        name, _, beats = token.partition(":")
        slot = int(round(beat * float(beats or 1) * rate))
        if name == "-":
            samples.extend([0.0] * slot)
            continue
        frequency = note_frequency(name)
        sounded = min(slot, int(round(slot * legato)))
        increments = [frequency * vibrato_factor(vibrato, i / rate) / rate for i in range(sounded)]
        envelope = []
        for i in range(sounded):
            t = i / rate
            level = t / attack if t < attack else math.exp(-(t - attack) / decay)
            remaining = (sounded - i) / rate
            if remaining < release:
                level *= remaining / release
            envelope.append(level)
        samples.extend(oscillate(increments, partials, limit, rate, envelope))
        samples.extend([0.0] * (slot - sounded))
    return samples


class Filter:
    """State-variable filter in its trapezoidal form: stable for any cutoff below Nyquist."""

    def __init__(self, q):
        self.damping = 1.0 / float(q)
        self.state1 = 0.0
        self.state2 = 0.0

    def step(self, value, cutoff, rate):
        g = math.tan(math.pi * min(cutoff, 0.45 * rate) / rate)
        a1 = 1.0 / (1.0 + g * (g + self.damping))
        a2 = g * a1
        a3 = g * a2
        v3 = value - self.state2
        band = a1 * self.state1 + a2 * v3
        low = self.state2 + a2 * self.state1 + a3 * v3
        self.state1 = 2.0 * band - self.state1
        self.state2 = 2.0 * low - self.state2
        return band, low


def render_noise(layer, length, rate, seed):
    cutoff = Curve(layer["cutoff"], exponential=True)
    amp = Curve(layer["amp"], exponential=False)
    mode = layer.get("filter", "lowpass")
    if mode not in ("lowpass", "bandpass"):
        raise SoundError("unknown filter %r" % mode)
    noise = random.Random(seed)
    shaper = Filter(layer.get("q", 0.7))
    samples = []
    for i in range(length):
        t = i / rate
        band, low = shaper.step(noise.uniform(-1.0, 1.0), cutoff.at(t), rate)
        samples.append((band if mode == "bandpass" else low) * amp.at(t))
    return samples


def render_vowel(layer, length, rate, seed):
    pitch = Curve(layer["pitch"], exponential=True)
    amp = Curve(layer["amp"], exponential=False)
    vibrato = layer.get("vibrato")
    formants = [(float(centre), float(width) / 2.0, float(gain))
                for centre, width, gain in layer["formants"]]
    tilt = float(layer.get("tilt", 0.5))
    breath = float(layer.get("breath", 0.0))
    limit = BAND_EDGE * rate / 2
    noise = random.Random(seed)
    # Breath is noise through the first formant twice over, so it stays a band, not a hiss.
    breath_q = formants[0][0] / (2.0 * formants[0][1])
    breath_filters = (Filter(breath_q), Filter(breath_q))
    samples = []
    phase = 0.0
    for i in range(length):
        t = i / rate
        f0 = pitch.at(t) * vibrato_factor(vibrato, t)
        value = 0.0
        k = 1
        while k * f0 < limit:
            f = k * f0
            shape = sum(gain / (1.0 + ((f - centre) / half) ** 2) for centre, half, gain in formants)
            value += shape * k ** -tilt * band_weight(f, limit) * math.sin(TWO_PI * k * phase)
            k += 1
        band = noise.uniform(-1.0, 1.0)
        for stage in breath_filters:
            band = stage.step(band, formants[0][0], rate)[0] / breath_q
        samples.append((value + breath * band) * amp.at(t))
        phase += f0 / rate
    return samples


def render_layer(layer, length, rate, loop, seed):
    kind = layer.get("kind")
    if kind == "tone":
        return render_tone(layer, length, rate, loop)
    if loop:
        raise SoundError("a looping effect may hold only tone layers")
    if kind == "notes":
        return render_notes(layer, rate)
    if kind == "noise":
        return render_noise(layer, length, rate, seed)
    if kind == "vowel":
        return render_vowel(layer, length, rate, seed)
    raise SoundError("unknown layer kind %r" % kind)


def apply_fades(samples, fade_ms, rate):
    fade_in = int(fade_ms[0] * rate / 1000.0)
    fade_out = int(fade_ms[1] * rate / 1000.0)
    for i in range(min(fade_in, len(samples))):
        samples[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_in)
    for i in range(min(fade_out, len(samples))):
        samples[-1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_out)


def rms(samples):
    return math.sqrt(sum(value * value for value in samples) / len(samples))


def decibels(level):
    return 20.0 * math.log10(level) if level > 0 else float("-inf")


def check_loop(effect, samples):
    duration = float(effect["duration"])
    for layer in effect["layers"]:
        vibrato = layer.get("vibrato")
        if vibrato:
            wobbles = vibrato["rate"] * duration
            if abs(wobbles - round(wobbles)) > 1e-9:
                raise SoundError("vibrato makes %.3f wobbles, not a whole number" % wobbles)
        if any(value != layer["amp"][0][1] for _, value in layer["amp"]):
            raise SoundError("a looping layer needs a constant level")
        if any(float(ratio) != int(ratio) for ratio, _ in wave_partials(layer)):
            raise SoundError("a looping layer needs whole-number partials")
    peak = max(abs(value) for value in samples)
    step = max(abs(b - a) for a, b in zip(samples, samples[1:]))
    if abs(samples[0]) > step or abs(samples[-1] - samples[0]) > step:
        raise SoundError("the loop joint jumps")


def synthesise(effect, rate, peak_limit):
    length = int(round(float(effect["duration"]) * rate))
    loop = bool(effect.get("loop", False))
    mix = [0.0] * length
    for index, layer in enumerate(effect["layers"]):
        start = int(round(float(layer.get("start", 0.0)) * rate))
        seed = "%s:%d" % (effect["file"], index)
        gain = float(layer.get("gain", 1.0))
        for i, value in enumerate(render_layer(layer, length - start, rate, loop, seed)):
            if start + i < length:
                mix[start + i] += gain * value
    if loop:
        check_loop(effect, mix)
    else:
        apply_fades(mix, effect.get("fade_ms", [2, 20]), rate)
    level = rms(mix)
    if level == 0:
        raise SoundError("silent")
    target = 10.0 ** (float(effect["loudness_db"]) / 20.0)
    scale = target / level
    peak = max(abs(value) for value in mix)
    if peak * scale <= peak_limit:
        return [value * scale for value in mix], False
    # Too loud for the ceiling as it stands: drive it into the soft limiter as far as needed
    # for the loudness, but never more than MAX_DRIVE above the ceiling.
    low, high = peak_limit / peak, min(scale * 4.0, MAX_DRIVE * peak_limit / peak)
    for _ in range(40):
        middle = (low + high) / 2.0
        if rms([soft_limit(value * middle, peak_limit) for value in mix]) < target:
            low = middle
        else:
            high = middle
    return [soft_limit(value * low, peak_limit) for value in mix], True


def soft_limit(value, ceiling):
    """Passes values up to half the ceiling unchanged and bends louder ones smoothly under it."""
    knee = KNEE * ceiling
    size = abs(value)
    if size <= knee:
        return value
    bent = knee + (ceiling - knee) * math.tanh((size - knee) / (ceiling - knee))
    return math.copysign(bent, value)


def write_wav(path, samples, rate):
    frames = [max(-FULL_SCALE, min(FULL_SCALE, int(round(value * FULL_SCALE)))) for value in samples]
    with wave.open(path, "wb") as output:
        output.setnchannels(1)
        output.setsampwidth(2)
        output.setframerate(rate)
        output.writeframes(struct.pack("<%dh" % len(frames), *frames))


def main():
    with open(PARAMETERS, "r", encoding="utf-8") as parameter_file:
        table = json.load(parameter_file)
    rate = int(table["rate"])
    peak_limit = 10.0 ** (float(table["peak_limit_db"]) / 20.0)
    os.makedirs(OUTPUT_DIR, exist_ok=True)
    for effect in table["effects"]:
        try:
            samples, limited = synthesise(effect, rate, peak_limit)
        except (SoundError, KeyError, ValueError) as error:
            print("make_sounds: %s: %s" % (effect.get("file", "?"), error), file=sys.stderr)
            return 1
        path = os.path.join(OUTPUT_DIR, effect["file"])
        write_wav(path, samples, rate)
        print("%-20s %5d ms  peak %6.1f dBFS  rms %6.1f dBFS%s" %
              (effect["file"], 1000 * len(samples) // rate, decibels(max(map(abs, samples))),
               decibels(rms(samples)), "  (peak-limited)" if limited else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())

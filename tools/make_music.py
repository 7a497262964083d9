#!/usr/bin/python3
"""Builds the game's music: every score in assets/music/*.txt becomes a 4-channel
ProTracker module ("M.K.", 31 samples, 64-row patterns) under data/music/.

Run from the repository root with no arguments. Prints each module's size and length.

Score format (one statement per line; a word starting with '#' begins a comment):

  file Title.mod            output file name under data/music/
  title Chomprix Title      module title (20 characters at most)
  tempo 125                 beats per minute (32..255), set on the first row played
  speed 6                   ticks per row (1..31), set on the first row played
  swing 8 8 4 4             instead of speed: the rows take these speeds in turn (here
                            the first half of each beat twice as long as the second)
  level -8                  the whole song's loudness in dB: every instrument's volume, and
                            every volume (Cxx) a phrase writes, is scaled by it (0 keeps
                            the volumes as written)

  instrument NAME KIND [key=value ...]
      Synthesised sample, numbered 1.. in the order of definition. Pitched kinds hold
      their attack and decay, then (if they sustain) a loop of several whole cycles:
        bass      round picked bass that mellows as it decays; cycle=32 (128: two octaves down)
        pad       slow-swelling soft chord voice with a chorus; cycle=32
        lead      singing lead whose tone opens as it is blown; cycle=32
        organ     drawbar organ with a chorus; cycle=32
        epiano    electric piano, rings on softly; cycle=32
          tone keys: attack= decay= (ms), sustain=0..1, bright=0..1 (how much of the
          upper harmonics), air=0..1 (faint partials from the sixth to the eleventh
          harmonic, whatever the brightness), loop= (cycles in the loop; 128 for those
          with a chorus, which needs 64 or more)
        pluck     plucked string, dies away; cycle=32 ms=700 bright=0.6
        bell      struck bell, dies away; cycle=32 ms=900 air=0 (a high shimmer)
        mallet    wooden bar (marimba), dies away quickly; cycle=32 ms=500
      at=C-2: the note whose playback rate the attack and decay times are drawn for.
      Drum kinds (a whole hit, no loop):
        kick      ms=320 hz0=150 hz1=46 click=0.35 (pitch falls hz0 to hz1)
        tom       ms=300 hz0=220 hz1=140
        snare     ms=220 hz=185 snap=0.8 (the shell's pitch, the wires' share)
        clap      ms=200
        hat       ms=45 (a long one is an open hat)
        shaker    ms=90 hz=5000 (where its rustle is brightest)
        cymbal    ms=700
      Common keys: volume=0..64 (default 48), amp=0..1 (default 1, of full scale),
      tail=EFF: effect written on every row the note sounds without an effect
      of its own (EB2 gives a slow decay of 2 volume steps per row),
      note=C-2: a drum; the instrument's NAME is then a token of its own that
      plays it at that pitch (its sample is rendered for that pitch).
      Every sample is centred on zero.

  phrase NAME INSTRUMENT
      followed by indented lines of row tokens; INSTRUMENT plays its notes
      ('-' for a phrase of drums only). A token is
        NOTE[:EFF][*ROWS]
      NOTE is C-1 .. B-3 (C#2 for sharps), '.' for no note, '^' to silence the
      channel, or a drum name. EFF is a three-digit hex effect (037 arpeggio,
      446 vibrato, C20 volume, A02 volume slide, EC3 note cut ...). '*ROWS'
      makes the token last that many rows; an arpeggio, vibrato, portamento or
      volume slide goes on over all of them, any other effect is written on the
      first row only. '|' ends a bar: all bars of a phrase must have the same
      length, which catches a note too many or too few.

  pattern NAME [level=DB] [rows=N]
      followed by four indented lines 'N: PHRASE PHRASE ...' for channels 1..4,
      whose phrases must add up to 64 rows; 'N: -' leaves a channel empty.
      PHRASE@+5 / PHRASE@-3 transposes its notes (drums stay); PHRASE/INSTRUMENT
      plays them on another instrument (PHRASE@-12/echo does both).
      level=-5 plays the pattern that much quieter (an intro, a breakdown): every note
      struck without an effect of its own gets a Cxx volume, which its tail then slides from.
      rows=48 makes a shorter pattern (bars of three beats): its channels add up to that
      many rows and it breaks to the next pattern after them.

  order NAME NAME ...      the song; may span several lines. The song ends after
                           its last pattern: the game starts it again at once.
"""

import math
import os
import re
import struct
import sys

SCORE_DIR = "assets/music"
OUTPUT_DIR = "data/music"

ROWS_PER_PATTERN = 64
CHANNELS = 4
MAX_SAMPLES = 31
PAL_CLOCK_HZ = 7093789.2
NOTE_NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
# ProTracker periods at finetune 0 for C-1 .. B-3.
PERIODS = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]
assert len(PERIODS) == 36
# Effects that act on every tick of a row and are repeated while a token lasts.
RUNNING_EFFECTS = {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0xA}
# A comment is a word starting with '#'; sharps such as D#2 stay notes.
COMMENT = re.compile(r"(^|\s)#.*")
DEFAULT_SPEED = 6
# The chorus's voices run one cycle apart over the loop: 64 cycles put them 27 cents apart.
CHORUS_SHORTEST_LOOP = 64
DEFAULT_TEMPO = 125
# A tone's air: faint partials from the sixth to the eleventh harmonic of a 32-byte cycle,
# each this much softer than the one below, which put a tune near middle C into 3-6 kHz.
AIR_PARTIALS = range(6, 12)
AIR_FALL = 0.8


class ScoreError(Exception):
    pass


def note_index(text):
    """Index into PERIODS for 'C-2' / 'F#3', or None if text is no note."""
    if len(text) != 3 or text[:2] not in NOTE_NAMES or text[2] not in "123":
        return None
    return (int(text[2]) - 1) * 12 + NOTE_NAMES.index(text[:2])


def period_rate_hz(period):
    return PAL_CLOCK_HZ / (2 * period)


class Noise:
    """Deterministic noise so regenerated modules come out byte for byte the same."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


# ---------------------------------------------------------------- samples
#
# Every instrument is several cycles (or a whole drum hit) long, with its own attack and
# decay drawn into the sample, and is centred on zero so notes start and stop without a thump.
# Pitched samples are drawn for the rate they play at on their reference note (at=C-2): a
# 32-byte cycle then sounds near middle C, a 64-byte cycle an octave lower.


def take(p, key, default):
    """Reads and removes one instrument key, so keys left over can be reported as unknown."""
    return type(default)(p.pop(key, default))


def sine_partials(cycle, cycles, amplitudes, detune_every=0):
    """cycles x cycle values of a sum of harmonics; amplitudes(c) gives the harmonics'
    amplitudes c cycles in, so that an envelope glides rather than steps. With
    detune_every=L two softer voices beside the note run one cycle ahead and one behind
    every L cycles: a chorus (13 cents either side at L=128) that stays in tune on average
    and repeats exactly after L cycles, so it can loop."""
    values = []
    for k in range(cycles):
        for i in range(cycle):
            c = k + i / cycle
            v = 0.0
            for h, a in enumerate(amplitudes(c), 1):
                if a:
                    phase = 0.7 * h * h
                    v += a * math.sin(2 * math.pi * h * c + phase)
                    if detune_every:
                        for side, shift in ((1, 2 * phase), (-1, 3 * phase)):
                            ratio = (detune_every + side) / detune_every
                            v += 0.5 * a * math.sin(2 * math.pi * h * c * ratio + shift)
            values.append(v)
    return values


def envelope_cycles(seconds, rate, cycle):
    return max(1, int(math.ceil(seconds * rate / cycle)))


def tone(p, rate, partials, attack_ms, decay_ms, sustain, bloom, loop_cycles, chorus):
    """A sustained instrument: an attack and decay to its sustain level, then a loop of
    whole cycles that holds as long as the note. bloom > 0 opens the tone over the attack
    (brass), bloom < 0 closes it over the decay (a picked string)."""
    cycle = take(p, "cycle", 32)
    attack = take(p, "attack", attack_ms) / 1000.0
    decay = take(p, "decay", decay_ms) / 1000.0
    sustain = take(p, "sustain", sustain)
    bright = take(p, "bright", 1.0)
    air = take(p, "air", 0.0)
    loop_cycles = take(p, "loop", loop_cycles)
    # The air partials are not darkened with the others: they keep a tone bright however
    # mellow its body is. A longer cycle sounds lower, so its air lies as many times higher
    # in its harmonics.
    octaves = cycle // 32
    first, last = AIR_PARTIALS[0] * octaves, AIR_PARTIALS[-1] * octaves
    airs = [air * AIR_FALL ** ((h - first) / octaves) if first <= h <= last else 0.0
            for h in range(1, max(len(partials), last) + 1)]
    partials = partials + [0.0] * (len(airs) - len(partials))
    if chorus and loop_cycles < CHORUS_SHORTEST_LOOP:
        raise ScoreError("a chorus needs a loop of %d cycles or more, or it is out of tune"
                         % CHORUS_SHORTEST_LOOP)
    # Every voice repeats after loop_cycles, so the loop may start on any whole cycle.
    settle = envelope_cycles(attack + decay, rate, cycle)
    seconds_per_cycle = cycle / rate

    def amplitudes(c):
        t = min(c, settle) * seconds_per_cycle
        if t < attack:
            level, opening = t / attack, t / attack
        else:
            x = min(1.0, (t - attack) / decay) if decay > 0 else 1.0
            level, opening = sustain + (1 - sustain) * (1 - x) ** 2, 1.0 + (1 - x)
        if bloom > 0:
            shade = 1.0 / (1.0 + bloom * (1.0 - min(1.0, opening)))
        elif bloom < 0:
            shade = 1.0 / (1.0 - bloom * (2.0 - max(1.0, opening)))
        else:
            shade = 1.0
        return [level * (a * (bright * shade) ** (h - 1) + airs[h - 1] * shade)
                for h, a in enumerate(partials, 1)]

    values = sine_partials(cycle, settle + loop_cycles, amplitudes,
                           loop_cycles if chorus else 0)
    return values, settle * cycle


def synth_bass(p, rate):
    return tone(p, rate, [1.0, 0.55, 0.32, 0.2, 0.12, 0.08, 0.05, 0.03], 4, 350, 0.45, -1.5,
                4, False)


def synth_pad(p, rate):
    return tone(p, rate, [1.0, 0.35, 0.2, 0.1, 0.06, 0.03], 220, 400, 0.8, 0.0, 128, True)


def synth_lead(p, rate):
    return tone(p, rate, [1.0, 0.5, 0.4, 0.25, 0.2, 0.12, 0.1, 0.06, 0.05, 0.03], 25, 300,
                0.75, 2.0, 128, True)


def synth_organ(p, rate):
    return tone(p, rate, [1.0, 0.7, 0.45, 0.3, 0.0, 0.22, 0.0, 0.15], 10, 120, 0.85, 0.0,
                128, True)


def synth_pluck(p, rate):
    """A plucked string: a burst of noise circulating through one cycle of delay, losing
    its brightness on each pass."""
    cycle = take(p, "cycle", 32)
    n = int(rate * take(p, "ms", 700) / 1000)
    bright = take(p, "bright", 0.6)
    noise = Noise(0x9C1D + cycle)
    line = [noise.next() for _ in range(cycle)]
    for _ in range(int(round((1.0 - bright) * 4))):
        line = [(line[i - 1] + 2 * line[i] + line[(i + 1) % cycle]) / 4 for i in range(cycle)]
    mean = sum(line) / cycle
    line = [v - mean for v in line]
    values = []
    for i in range(n):
        j = i % cycle
        values.append(line[j])
        line[j] = 0.996 * 0.5 * (line[j] + line[(j + 1) % cycle])
    return values, None


def struck(p, rate, partials, default_ms, attack_s):
    """A struck bar or bell: partials at the given ratios to the note, the higher dying
    sooner."""
    cycle = take(p, "cycle", 32)
    n = int(rate * take(p, "ms", default_ms) / 1000)
    f = rate / cycle
    values = []
    for i in range(n):
        t = i / rate
        v = 0.0
        for ratio, a in partials:
            v += a * math.exp(-t * 2.5 * ratio / (n / rate)) * math.sin(2 * math.pi * f * ratio * t)
        values.append(v * min(1.0, t / attack_s))
    return values, None


def synth_bell(p, rate):
    """Struck metal: partials a little off the harmonic series; air= adds the shimmer of
    two high ones, which die away first."""
    air = take(p, "air", 0.0)
    partials = [(1.0, 1.0), (2.0, 0.6), (3.01, 0.35), (4.2, 0.25), (5.43, 0.15), (6.8, 0.08),
                (8.9, air), (11.3, 0.6 * air)]
    return struck(p, rate, partials, 900, 0.002)


def synth_mallet(p, rate):
    """A wooden bar: the tuned bar's overtones near four and nine times the note."""
    return struck(p, rate, [(1.0, 1.0), (3.93, 0.45), (9.2, 0.2)], 500, 0.0005)


def synth_epiano(p, rate):
    """Electric piano: a struck tone that keeps ringing softly."""
    return tone(p, rate, [1.0, 0.45, 0.22, 0.12, 0.07, 0.04], 3, 1200, 0.12, -2.0, 8, False)


def synth_kick(p, rate):
    n = int(rate * take(p, "ms", 320) / 1000)
    hz0, hz1 = take(p, "hz0", 150.0), take(p, "hz1", 46.0)
    click = take(p, "click", 0.35)
    noise, phase, values = Noise(0x4B1C), 0.0, []
    for i in range(n):
        t = i / rate
        phase += 2 * math.pi * (hz1 + (hz0 - hz1) * math.exp(-t / 0.03)) / rate
        body = math.tanh(1.6 * math.sin(phase)) * math.exp(-t / (0.3 * n / rate))
        values.append(body + click * noise.next() * math.exp(-t / 0.003))
    return values, None


def synth_tom(p, rate):
    n = int(rate * take(p, "ms", 300) / 1000)
    hz0, hz1 = take(p, "hz0", 220.0), take(p, "hz1", 140.0)
    noise, phase, values = Noise(0x70A1), 0.0, []
    for i in range(n):
        t = i / rate
        phase += 2 * math.pi * (hz1 + (hz0 - hz1) * math.exp(-t / 0.05)) / rate
        skin = math.sin(phase) + 0.3 * math.sin(2.1 * phase)
        values.append(skin * math.exp(-t / (0.3 * n / rate))
                      + 0.2 * noise.next() * math.exp(-t / 0.01))
    return values, None


def synth_snare(p, rate):
    n = int(rate * take(p, "ms", 220) / 1000)
    hz = take(p, "hz", 185.0)
    snap = take(p, "snap", 0.8)
    noise, values, low = Noise(0x5A4E), [], 0.0
    for i in range(n):
        t = i / rate
        body = (math.sin(2 * math.pi * hz * t) + 0.5 * math.sin(2 * math.pi * hz * 1.62 * t))
        white = noise.next()
        low += 0.45 * (white - low)
        wires = (white - 0.5 * low) * math.exp(-t / (0.35 * n / rate))
        values.append(0.7 * body * math.exp(-t / 0.045) + snap * wires)
    return values, None


def synth_clap(p, rate):
    n = int(rate * take(p, "ms", 200) / 1000)
    noise, values, low = Noise(0xC1A9), [], 0.0
    for i in range(n):
        t = i / rate
        white = noise.next()
        low += 0.3 * (white - low)
        band = white - low
        bursts = sum(math.exp(-(t - s) / 0.006) for s in (0.0, 0.011, 0.023) if t >= s)
        values.append(band * (0.6 * min(1.0, bursts) + 0.5 * math.exp(-t / (0.3 * n / rate))))
    return values, None


def synth_hat(p, rate):
    n = int(rate * take(p, "ms", 45) / 1000)
    noise, previous, values = Noise(0x4A77 + n), 0.0, []
    for i in range(n):
        white = noise.next()
        values.append((white - previous) * math.exp(-4.0 * i / n))
        previous = white
    return values, None


def synth_shaker(p, rate):
    """Beads in a shell: noise through a wide resonance high in the air band, swelling in
    over a few milliseconds and rustling away."""
    n = int(rate * take(p, "ms", 90) / 1000)
    hz = take(p, "hz", 5000.0)
    pole = 0.6
    turn = 2 * pole * math.cos(2 * math.pi * min(hz, 0.45 * rate) / rate)
    noise, values, y1, y2 = Noise(0x5A4C + n), [], 0.0, 0.0
    for i in range(n):
        t = i / rate
        y = turn * y1 - pole * pole * y2 + noise.next()
        y2, y1 = y1, y
        values.append(y * min(1.0, t / 0.006) * math.exp(-4.0 * i / n))
    return values, None


def synth_cymbal(p, rate):
    """Six square waves at clashing pitches, the ring of a struck cymbal, filtered bright."""
    n = int(rate * take(p, "ms", 700) / 1000)
    noise, values, previous = Noise(0xC7B1), [], 0.0
    pitches = (205.3, 304.4, 369.6, 522.7, 540.0, 800.0)
    for i in range(n):
        t = i / rate
        metal = sum(1.0 if math.sin(2 * math.pi * 1.7 * hz * t) >= 0 else -1.0 for hz in pitches)
        raw = metal / 6 + 0.5 * noise.next()
        values.append((raw - previous) * math.exp(-3.5 * i / n))
        previous = raw
    return values, None


PITCHED_KINDS = {"bass": synth_bass, "pad": synth_pad, "lead": synth_lead, "organ": synth_organ,
                 "epiano": synth_epiano, "pluck": synth_pluck, "bell": synth_bell,
                 "mallet": synth_mallet}
DRUM_KINDS = {"kick": synth_kick, "tom": synth_tom, "snare": synth_snare, "clap": synth_clap,
              "hat": synth_hat, "shaker": synth_shaker, "cymbal": synth_cymbal}


def centred(values, loop_start):
    """Takes out any offset from zero: the loop is made of whole cycles of harmonics and
    already balances, so only the part before it (or a whole drum) is corrected, with a
    weight that vanishes where it ends so that no step is left at the seam."""
    end = len(values) if loop_start is None else loop_start
    if end < 2:
        return values
    if loop_start is None:
        weights = [(1.0 - i / end) ** 2 for i in range(end)]
    else:
        weights = [math.sin(math.pi * i / end) for i in range(end)]
    offset = sum(values[:end]) / sum(weights)
    return [v - offset * w for v, w in zip(values[:end], weights)] + values[end:]


def to_bytes(values, amp):
    peak = max(abs(v) for v in values) or 1.0
    return bytes(int(round(v / peak * amp * 127)) & 0xFF for v in values)


class Instrument:
    def __init__(self, number, name, kind, params):
        self.number, self.name, self.kind = number, name, kind
        self.volume = int(params.pop("volume", 48))
        if not 0 <= self.volume <= 64:
            raise ScoreError("instrument %s: volume %d outside 0..64" % (name, self.volume))
        amp = float(params.pop("amp", 1.0))
        self.tail = parse_effect(params.pop("tail")) if "tail" in params else None
        self.drum_note = None
        if "note" in params:
            self.drum_note = note_index(params.pop("note"))
            if self.drum_note is None:
                raise ScoreError("instrument %s: bad note" % name)
        if kind in PITCHED_KINDS:
            reference = note_index(params.pop("at", "C-2"))
            if reference is None:
                raise ScoreError("instrument %s: bad reference note" % name)
            values, loop_start = PITCHED_KINDS[kind](params, period_rate_hz(PERIODS[reference]))
        elif kind in DRUM_KINDS:
            if self.drum_note is None:
                raise ScoreError("instrument %s: a drum needs note=" % name)
            values, loop_start = DRUM_KINDS[kind](params, period_rate_hz(PERIODS[self.drum_note]))
        else:
            raise ScoreError("instrument %s: unknown kind %s" % (name, kind))
        if params:
            raise ScoreError("instrument %s: unknown keys %s" % (name, sorted(params)))
        if loop_start is None:
            # Fade the last few milliseconds, so a hit ends on silence, not on a step.
            fade = min(len(values), 64)
            for i in range(fade):
                values[len(values) - fade + i] *= 1.0 - (i + 1) / fade
        data = to_bytes(centred(values, loop_start), amp)
        if loop_start is None:
            # A sample without a loop replays its first word once it ends: keep it silent.
            self.data, self.loop_start, self.loop_length = b"\0\0" + data, 0, 2
        else:
            if loop_start % 2 or (len(data) - loop_start) % 2:
                raise ScoreError("instrument %s: a loop must be an even number of bytes" % name)
            self.data, self.loop_start = data, loop_start
            self.loop_length = len(data) - loop_start
        if len(self.data) % 2:
            self.data += b"\0"


# ---------------------------------------------------------------- score


def parse_effect(text):
    if len(text) != 3:
        raise ScoreError("effect '%s' is not three hex digits" % text)
    try:
        value = int(text, 16)
    except ValueError:
        raise ScoreError("effect '%s' is not three hex digits" % text)
    return value >> 8, value & 0xFF


class Cell:
    __slots__ = ("note", "instrument", "effect", "from_tail")

    def __init__(self):
        self.note = self.instrument = self.effect = None
        self.from_tail = False  # an instrument's tail may give way to the song's timing


class Phrase:
    def __init__(self, name, instrument):
        self.name, self.instrument, self.tokens = name, instrument, []


class Song:
    def __init__(self):
        self.file, self.title = None, ""
        self.tempo, self.speed, self.swing = DEFAULT_TEMPO, DEFAULT_SPEED, []
        self.instruments, self.phrases, self.patterns, self.order = {}, {}, {}, []
        self.level_db, self.pattern_levels, self.pattern_rows = 0.0, {}, {}

    def scaled(self, volume, level_db=0.0):
        """A volume as written, at the song's level and a pattern's own level."""
        return max(1, min(64, int(round(volume * 10.0 ** ((self.level_db + level_db) / 20.0)))))

    def volume(self, instrument, level_db=0.0):
        """An instrument's volume at the song's level and a pattern's own level."""
        return self.scaled(instrument.volume, level_db)


def read_score(path):
    song, block, line_number = Song(), None, 0

    def fail(message):
        raise ScoreError("%s:%d: %s" % (path, line_number, message))

    with open(path) as f:
        lines = f.read().split("\n")
    for line_number, raw in enumerate(lines, 1):
        line = COMMENT.sub("", raw).rstrip()
        if not line:
            continue
        words = line.split()
        try:
            if raw[0] in " \t":
                if block is None:
                    fail("indented line outside a phrase, pattern or order")
                kind, target = block
                if kind == "phrase":
                    target.tokens.append(words)
                elif kind == "pattern":
                    channel, _, rest = line.strip().partition(":")
                    if channel not in "1234" or len(channel) != 1 or channel in target:
                        fail("pattern line must start with a new channel 1: .. 4:")
                    target[channel] = rest.split()
                else:
                    song.order += words
                continue
            block = None
            keyword, args = words[0], words[1:]
            if keyword == "file":
                song.file = args[0]
            elif keyword == "title":
                song.title = " ".join(args)[:20]
            elif keyword in ("tempo", "speed"):
                value = int(args[0])
                low, high = (32, 255) if keyword == "tempo" else (1, 31)
                if not low <= value <= high:
                    fail("%s %d outside %d..%d" % (keyword, value, low, high))
                setattr(song, keyword, value)
            elif keyword == "swing":
                song.swing = [int(a) for a in args]
                if len(song.swing) < 2 or not all(1 <= v <= 31 for v in song.swing):
                    fail("swing needs two or more speeds of 1..31")
                song.speed = song.swing[0]
            elif keyword == "level":
                song.level_db = float(args[0])
                if not -40.0 <= song.level_db <= 0.0:
                    fail("level %s outside -40..0" % args[0])
            elif keyword == "instrument":
                name, kind = args[0], args[1]
                if name in song.instruments:
                    fail("instrument %s defined twice" % name)
                if len(song.instruments) == MAX_SAMPLES:
                    fail("more than %d instruments" % MAX_SAMPLES)
                params = dict(a.split("=", 1) for a in args[2:])
                song.instruments[name] = Instrument(len(song.instruments) + 1, name, kind, params)
            elif keyword == "phrase":
                if args[0] in song.phrases:
                    fail("phrase %s defined twice" % args[0])
                phrase = Phrase(args[0], None if args[1] == "-" else args[1])
                if phrase.instrument is not None and phrase.instrument not in song.instruments:
                    fail("unknown instrument %s" % args[1])
                song.phrases[args[0]] = phrase
                block = ("phrase", phrase)
            elif keyword == "pattern":
                if args[0] in song.patterns:
                    fail("pattern %s defined twice" % args[0])
                song.patterns[args[0]] = {}
                for option in args[1:]:
                    key, _, value = option.partition("=")
                    if key == "level" and -40.0 <= float(value) <= 0.0:
                        song.pattern_levels[args[0]] = float(value)
                    elif key == "rows" and 1 <= int(value) <= ROWS_PER_PATTERN:
                        song.pattern_rows[args[0]] = int(value)
                    else:
                        fail("pattern option %s: only level=-40..0 or rows=1..64" % option)
                block = ("pattern", song.patterns[args[0]])
            elif keyword == "order":
                song.order += args
                block = ("order", None)
            else:
                fail("unknown statement %s" % keyword)
        except (ScoreError, ValueError, IndexError) as error:
            if isinstance(error, ScoreError) and str(error).startswith(path):
                raise
            fail(str(error))
    if not song.file:
        raise ScoreError("%s: no file statement" % path)
    return song


def expand_phrase(song, phrase, transpose, voice):
    """Rows of (note, instrument, effect) for one phrase, in order; voice replaces the
    phrase's own instrument when given."""
    rows, bar_lengths, bar = [], [], 0
    words = [w for line in phrase.tokens for w in line]
    for word in words:
        if word == "|":
            bar_lengths.append(bar)
            bar = 0
            continue
        token, _, count = word.partition("*")
        count = int(count) if count else 1
        if count < 1:
            raise ScoreError("phrase %s: token %s lasts no row" % (phrase.name, word))
        note_text, _, effect_text = token.partition(":")
        effect = parse_effect(effect_text) if effect_text else None
        note = instrument = None
        if note_text in song.instruments and song.instruments[note_text].drum_note is not None:
            instrument = song.instruments[note_text]
            note = instrument.drum_note
        elif note_text == "^":
            note = "cut"
        elif note_text != ".":
            index = note_index(note_text)
            if index is None:
                raise ScoreError("phrase %s: bad token %s" % (phrase.name, word))
            if (voice or phrase.instrument) is None:
                raise ScoreError("phrase %s: note %s without an instrument" % (phrase.name, word))
            index += transpose
            if not 0 <= index < len(PERIODS):
                raise ScoreError("phrase %s: %s transposed out of C-1..B-3" % (phrase.name, word))
            note, instrument = index, song.instruments[voice or phrase.instrument]
        for k in range(count):
            running = effect is not None and effect[0] in RUNNING_EFFECTS
            rows.append((note if k == 0 else None, instrument if k == 0 else None,
                         effect if k == 0 or running else None))
        bar += count
    if bar:
        bar_lengths.append(bar)
    if "|" in words and len(set(bar_lengths)) > 1:
        raise ScoreError("phrase %s: bars of unequal length %s" % (phrase.name, bar_lengths))
    return rows


def build_pattern(song, name):
    spec = song.patterns[name]
    length = song.pattern_rows.get(name, ROWS_PER_PATTERN)
    cells = [[Cell() for _ in range(CHANNELS)] for _ in range(ROWS_PER_PATTERN)]
    for channel in range(CHANNELS):
        key = str(channel + 1)
        if key not in spec:
            raise ScoreError("pattern %s: channel %s missing" % (name, key))
        rows = []
        for ref in spec[key]:
            if ref == "-":
                rows += [(None, None, None)] * length
                continue
            ref, _, voice = ref.partition("/")
            phrase_name, _, shift = ref.partition("@")
            if phrase_name not in song.phrases:
                raise ScoreError("pattern %s: unknown phrase %s" % (name, phrase_name))
            if voice and voice not in song.instruments:
                raise ScoreError("pattern %s: unknown instrument %s" % (name, voice))
            rows += expand_phrase(song, song.phrases[phrase_name], int(shift) if shift else 0,
                                  voice or None)
        if len(rows) != length:
            raise ScoreError("pattern %s channel %s: %d rows, not %d"
                             % (name, key, len(rows), length))
        sounding = None
        for row, (note, instrument, effect) in enumerate(rows):
            cell = cells[row][channel]
            if note == "cut":
                cell.effect, sounding = (0xC, 0), None
                continue
            if instrument is not None:
                cell.note, cell.instrument, sounding = note, instrument, instrument
            cell.effect = effect
            if effect is not None and effect[0] == 0xC and effect[1]:
                # A volume written in a phrase is at the song's level, like the instruments'.
                cell.effect = (0xC, song.scaled(effect[1]))
            if cell.effect is None and sounding is not None and sounding.tail is not None:
                cell.effect, cell.from_tail = sounding.tail, True
    if length < ROWS_PER_PATTERN:
        # A short pattern (a bar of three beats does not fill 64 rows) breaks to the next.
        free = [c for c in cells[length - 1] if c.effect is None or c.from_tail]
        if not free:
            raise ScoreError("pattern %s: no free effect slot for its break" % name)
        free[0].effect, free[0].from_tail = (0xD, 0), False
    return cells


def set_timing(cells, song):
    """Puts speed and tempo on the first row, in free effect slots, else over a tail."""
    wanted = [(0xF, song.speed), (0xF, song.tempo)]
    for cell in sorted(cells[0], key=lambda c: c.effect is not None):
        if wanted and (cell.effect is None or cell.from_tail):
            cell.effect = wanted.pop()
    if wanted:
        raise ScoreError("first pattern needs two free effect slots on its first row")


def set_pattern_level(cells, song, level_db):
    """Strikes every note without an effect of its own (a tail gives way) at a lower volume."""
    for row in cells:
        for cell in row:
            free = cell.effect is None or (cell.from_tail and cell.effect[0] != 0xF)
            if cell.instrument is not None and free:
                cell.effect, cell.from_tail = (0xC, song.volume(cell.instrument, level_db)), False


def set_swing(cells, song, length):
    """Gives the rows their speeds in turn, so that the beat's first half lasts longer than
    its second (a shuffle); speed and tempo already on a row stay. A speed is written where
    it changes, and on every pattern's first row, where the song may have jumped in."""
    for row_number in range(length):
        speed = song.swing[row_number % len(song.swing)]
        if row_number and speed == song.swing[(row_number - 1) % len(song.swing)]:
            continue
        row = cells[row_number]
        if any(c.effect is not None and c.effect[0] == 0xF and c.effect[1] < 32 for c in row):
            continue
        free = [c for c in row if c.effect is None or c.from_tail]
        if not free:
            raise ScoreError("no free effect slot for the swing on row %d" % row_number)
        free[0].effect, free[0].from_tail = (0xF, speed), False


# ---------------------------------------------------------------- module file


def encode_cell(cell):
    period = PERIODS[cell.note] if cell.note is not None else 0
    sample = cell.instrument.number if cell.instrument is not None else 0
    command, param = cell.effect if cell.effect is not None else (0, 0)
    return bytes([(sample & 0xF0) | (period >> 8), period & 0xFF,
                  ((sample & 0x0F) << 4) | command, param])


def build_module(song):
    for phrase in song.phrases.values():
        expand_phrase(song, phrase, 0, None)  # a phrase no pattern uses is still checked
    if not song.order:
        raise ScoreError("empty order")
    used = []
    for name in song.order:
        if name not in song.patterns:
            raise ScoreError("order names unknown pattern %s" % name)
        if name not in used:
            used.append(name)
    if len(song.order) > 128:
        raise ScoreError("order longer than 128")
    patterns = {name: build_pattern(song, name) for name in used}
    set_timing(patterns[song.order[0]], song)
    for name, level_db in song.pattern_levels.items():
        if name in patterns:
            set_pattern_level(patterns[name], song, level_db)
    if song.swing:
        for name in used:
            try:
                set_swing(patterns[name], song, song.pattern_rows.get(name, ROWS_PER_PATTERN))
            except ScoreError as error:
                raise ScoreError("pattern %s: %s" % (name, error))

    out = bytearray(song.title.encode("ascii").ljust(20, b"\0")[:20])
    instruments = sorted(song.instruments.values(), key=lambda i: i.number)
    for number in range(1, MAX_SAMPLES + 1):
        if number <= len(instruments):
            ins = instruments[number - 1]
            out += ins.name.encode("ascii")[:22].ljust(22, b"\0")
            out += struct.pack(">HBBHH", len(ins.data) // 2, 0, song.volume(ins),
                               ins.loop_start // 2, ins.loop_length // 2)
        else:
            out += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    out += bytes([len(song.order), 127])
    order = [used.index(name) for name in song.order]
    out += bytes(order + [0] * (128 - len(order)))
    out += b"M.K."
    for name in used:
        for row in patterns[name]:
            for cell in row:
                out += encode_cell(cell)
    for ins in instruments:
        out += ins.data
    return bytes(out)


def module_length_seconds(module):
    """Plays the order list through speed, tempo, pattern break, jump and pattern delay."""
    song_length = module[950]
    order = module[952:952 + 128]
    speed, tempo, seconds = DEFAULT_SPEED, DEFAULT_TEMPO, 0.0
    position, row, visited = 0, 0, set()
    while position < song_length and (position, row) not in visited:
        visited.add((position, row))
        base = 1084 + order[position] * ROWS_PER_PATTERN * CHANNELS * 4
        next_position, next_row, delay = position, row + 1, 0
        for channel in range(CHANNELS):
            command = module[base + (row * CHANNELS + channel) * 4 + 2] & 0x0F
            param = module[base + (row * CHANNELS + channel) * 4 + 3]
            if command == 0xF and param:
                if param < 32:
                    speed = param
                else:
                    tempo = param
            elif command == 0xD:
                next_position, next_row = position + 1, (param >> 4) * 10 + (param & 0xF)
            elif command == 0xB:
                next_position, next_row = param, 0
            elif command == 0xE and param >> 4 == 0xE:
                delay = param & 0xF
        seconds += speed * (1 + delay) * 2.5 / tempo
        if next_row >= ROWS_PER_PATTERN:
            next_position, next_row = next_position + 1, 0
        position, row = next_position, next_row
    return seconds


def main():
    if not os.path.isdir(SCORE_DIR):
        sys.exit("make_music.py: run from the repository root")
    os.makedirs(OUTPUT_DIR, exist_ok=True)
    for score in sorted(os.listdir(SCORE_DIR)):
        if not score.endswith(".txt"):
            continue
        path = os.path.join(SCORE_DIR, score)
        try:
            song = read_score(path)
            module = build_module(song)
        except ScoreError as error:
            message = str(error)
            sys.exit("make_music.py: %s" % (message if message.startswith(path)
                                             else "%s: %s" % (path, message)))
        target = os.path.join(OUTPUT_DIR, song.file)
        with open(target, "wb") as f:
            f.write(module)
        print("%-28s %6d bytes  %5.1f s  tempo %d speed %d  %d orders"
              % (target, len(module), module_length_seconds(module), song.tempo, song.speed,
                 len(song.order)))


if __name__ == "__main__":
    main()

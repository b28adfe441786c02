"""A small notation for the game's music, and the Standard MIDI File it is written out as.

A song is a loop of whole bars played by parts, each one General MIDI instrument on a channel of its
own (the drum kit on channel 10). A part is written left to right with `play`, which reads a phrase:

    "d5:1 e5:.5 g5 | a5:2 ~:1 r:1"

- a note is a pitch name and octave (`c4` is middle C, `f#3`, `bb4`), then `:beats`; without the
  beats it lasts as long as the token before it. `r` is a rest, `~` holds the notes before it on.
- `d3+a3+d4:4` sounds the pitches together.
- `!` after a token plays it louder, `?` softer; `^N` slides up into it from N semitones below.
- `|` is a bar line: the phrase must have filled whole bars there, which catches a miscounted bar.

Durations are beats, as decimals or fractions (`1/3` for triplets). `grid` writes a rhythm, one
character a step: `X` accented, `x` normal, `o` soft, `.` silent.
"""

import random
import re
import struct
from fractions import Fraction

TICKS = 480  # per beat
NOTE_NAMES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
ACCENT = 18
BEND_RANGE = 2  # semitones, the General MIDI default


def pitch(name):
    """MIDI note number of a pitch name such as c4, f#3 or bb2."""
    match = re.fullmatch(r"([a-g])(#|b)?(-?\d)", name)
    if not match:
        raise ValueError(f"not a pitch: {name!r}")
    letter, accidental, octave = match.groups()
    return 12 * (int(octave) + 1) + NOTE_NAMES[letter] + {"#": 1, "b": -1, None: 0}[accidental]


def beats(text):
    return Fraction(text)


class Part:
    def __init__(self, song, name, channel, program, volume, pan, reverb, chorus, gate, humanise):
        self.song = song
        self.name = name
        self.channel = channel
        self.program = program
        self.controls = [(0, 7, volume), (0, 10, pan), (0, 91, reverb), (0, 93, chorus)]
        self.gate = gate
        self.humanise = humanise
        self.notes = []  # (start, length, pitch, velocity) in beats
        self.bends = []  # (start, length, semitones below): a slide up into a note
        self.cursor = Fraction(0)
        self.random = random.Random(name)

    def at(self, bar):
        """Moves the cursor to the start of `bar` (counted from 0)."""
        self.cursor = Fraction(bar * self.song.beats_per_bar)
        return self

    def rest(self, bars=0, beats_=0):
        self.cursor += Fraction(bars * self.song.beats_per_bar) + Fraction(beats_)
        return self

    def play(self, phrase, velocity=80, transpose=0, times=1):
        for _ in range(times):
            self._play(phrase, velocity, transpose)
        return self

    def _play(self, phrase, velocity, transpose):
        start = self.cursor
        length = Fraction(1)
        last = []  # indexes of the notes the token before sounded
        for token in phrase.split():
            if token == "|":
                if (self.cursor - start) % self.song.beats_per_bar:
                    raise ValueError(f"{self.song.name}/{self.name}: bar line after {self.cursor - start} beats in {phrase!r}")
                continue
            match = re.fullmatch(r"([^:!?^]+)(?::([\d./]+))?([!?]*)(?:\^(\d+))?", token)
            if not match:
                raise ValueError(f"{self.song.name}/{self.name}: cannot read {token!r}")
            names, length_text, marks, slide = match.groups()
            if length_text:
                length = beats(length_text)
            loud = velocity + ACCENT * (marks.count("!") - marks.count("?"))
            if names == "~":
                for index in last:
                    begin, held, key, strength = self.notes[index]
                    self.notes[index] = (begin, held + length, key, strength)
            elif names == "r":
                last = []
            else:
                last = []
                for name in names.split("+"):
                    last.append(len(self.notes))
                    self.notes.append((self.cursor, length, pitch(name) + transpose, loud))
                if slide:
                    self.bends.append((self.cursor, min(length, Fraction(1, 4)), int(slide)))
            self.cursor += length
        return self

    def grid(self, pattern, note, step="1/4", velocity=80, times=1):
        """A rhythm on one pitch (or drum): X accented, x normal, o soft, . silent; spaces and bar
        lines are for the reader."""
        key = pitch(note) if isinstance(note, str) else note
        step = beats(step)
        for _ in range(times):
            for mark in pattern.replace(" ", "").replace("|", ""):
                if mark in "Xxo":
                    strength = velocity + {"X": ACCENT, "x": 0, "o": -2 * ACCENT}[mark]
                    self.notes.append((self.cursor, step, key, strength))
                elif mark != ".":
                    raise ValueError(f"{self.song.name}/{self.name}: {mark!r} in a rhythm")
                self.cursor += step
        return self

    def arpeggio(self, chords, order, step="1/2", velocity=70, bars_each=1):
        """Each chord (a phrase of pitches like "d3 a3 d4 f4") broken in `order` (indexes into the
        chord) for `bars_each` bars, each note ringing for two steps."""
        step = beats(step)
        for chord in chords:
            keys = [pitch(name) for name in chord.split()]
            count = int(self.song.beats_per_bar * bars_each / step)
            for k in range(count):
                self.notes.append((self.cursor, step * 2, keys[order[k % len(order)] % len(keys)], velocity))
                self.cursor += step
        return self

    def events(self):
        """(tick, order, bytes) of the part, order keeping note-offs before note-ons on one tick."""
        channel = self.channel
        out = [(0, 0, bytes([0xC0 | channel, self.program]))]
        out += [(tick, 0, bytes([0xB0 | channel, control, value])) for tick, control, value in self.controls]
        if self.bends:
            out += [(0, 0, bytes([0xB0 | channel, 101, 0])), (0, 0, bytes([0xB0 | channel, 100, 0])),
                    (0, 0, bytes([0xB0 | channel, 6, BEND_RANGE]))]
        for start, length, key, strength in self.notes:
            shift = self.random.randint(-self.humanise, self.humanise) if self.humanise else 0
            strength = max(1, min(127, strength + shift))
            on = int(start * TICKS)
            off = on + max(1, int(length * TICKS * self.gate))
            out.append((on, 2, bytes([0x90 | channel, key, strength])))
            out.append((off, 1, bytes([0x80 | channel, key, 0])))
        for start, length, depth in self.bends:
            on = int(start * TICKS)
            steps = 8
            for k in range(steps + 1):
                value = 8192 - int(8192 * depth / BEND_RANGE * (1 - k / steps))
                value = max(0, min(16383, value))
                out.append((on + int(length * TICKS * k / steps), 0 if k == 0 else 3,
                            bytes([0xE0 | channel, value & 0x7F, value >> 7])))
        return out


class Song:
    """A loop of `bars` bars at `bpm`. `bpm` must give bars of a whole number of milliseconds and of
    a whole number of the synthesiser's 64-sample blocks at 48 kHz, so that every copy of the loop
    is rendered on the same sample grid and the loop's end joins its start."""

    def __init__(self, name, title, bpm, bars, beats_per_bar=4, gain=0.5, level=-20.0):
        bar_samples = Fraction(48000 * 60 * beats_per_bar, bpm)
        if bar_samples.denominator != 1 or bar_samples % 192:
            raise ValueError(f"{name}: {bpm} bpm does not give a bar of whole 4 ms steps")
        self.name = name
        self.title = title
        self.gain = gain  # FluidSynth's master gain: keeps the mix clear of clipping
        self.level = level  # the loudness the track is scaled to, in dBFS RMS
        self.bpm = bpm
        self.bars = bars
        self.beats_per_bar = beats_per_bar
        self.parts = []

    @property
    def loop_beats(self):
        return self.bars * self.beats_per_bar

    @property
    def loop_samples(self):
        return int(Fraction(48000 * 60 * self.loop_beats, self.bpm))

    def part(self, name, program, volume=100, pan=64, reverb=50, chorus=0, gate=0.95, humanise=6):
        channel = len([p for p in self.parts if p.channel != 9])
        channel += 1 if channel >= 9 else 0
        made = Part(self, name, channel, program, volume, pan, reverb, chorus, gate, humanise)
        self.parts.append(made)
        return made

    def drums(self, name, volume=100, pan=64, reverb=40):
        made = Part(self, name, 9, 0, volume, pan, reverb, 0, 1.0, 6)
        self.parts.append(made)
        return made

    def check(self):
        for part in self.parts:
            for start, length, _, _ in part.notes:
                if start >= self.loop_beats:
                    raise ValueError(f"{self.name}/{part.name}: a note at beat {start} after the loop's end")

    def midi(self, copies=1):
        """The song as a Standard MIDI File (format 1), the loop written `copies` times in a row.
        Notes that run past the loop's end are cut there, so that a copy never sounds into the next
        except through the instruments' own release and the reverb."""
        self.check()
        loop = self.loop_beats * TICKS
        tempo = 60_000_000 // self.bpm
        conductor = [(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")),
                     (0, 0, b"\xff\x58\x04" + bytes([self.beats_per_bar, 2, 24, 8]))]
        tracks = [conductor]
        for part in self.parts:
            part.random.seed(part.name)
            events = part.events()
            once = [(min(tick, loop), order, data) for tick, order, data in events]
            setup = [e for e in once if e[0] == 0 and e[2][0] & 0xF0 in (0xB0, 0xC0)]
            rest = [e for e in once if e not in setup]
            repeated = list(setup)
            for copy in range(copies):
                repeated += [(tick + copy * loop, order, data) for tick, order, data in rest]
            tracks.append(repeated)
        return write_midi(tracks, copies * loop)


def write_midi(tracks, end_tick):
    def number(value):
        out = [value & 0x7F]
        value >>= 7
        while value:
            out.append(0x80 | (value & 0x7F))
            value >>= 7
        return bytes(reversed(out))

    chunks = [b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS)]
    for events in tracks:
        body = b""
        now = 0
        for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
            body += number(tick - now) + data
            now = tick
        body += number(max(0, end_tick - now)) + b"\xff\x2f\x00"
        chunks.append(b"MTrk" + struct.pack(">I", len(body)) + body)
    return b"".join(chunks)

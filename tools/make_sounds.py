#!/usr/bin/env python3
"""Synthesises the game's sound effects as small WAV files (mono, 22050 Hz, 16 bit).

Run from the repository root: tools/make_sounds.py [OUTPUT_FOLDER]. The output is deterministic, so
the files in assets/audio can be made again at any time.
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(frequencies, seconds, decay=6.0, volume=0.5):
    """Sum of sine partials with an exponential decay and a short attack."""
    samples = []
    count = int(RATE * seconds)
    for i in range(count):
        t = i / RATE
        envelope = math.exp(-decay * t) * min(1.0, t / 0.005)
        value = sum(math.sin(2 * math.pi * f * t) / (k + 1) for k, f in enumerate(frequencies))
        samples.append(volume * envelope * value / len(frequencies))
    return samples


def write(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def noise(seconds, decay=8.0, volume=0.4, seed=1, smooth=0.0):
    """Filtered white noise with a decay: sizzles, whooshes and bangs."""
    state = seed
    samples = []
    last = 0.0
    for i in range(int(RATE * seconds)):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        white = state / 0x3FFFFFFF - 1.0
        last = smooth * last + (1.0 - smooth) * white
        t = i / RATE
        samples.append(volume * last * math.exp(-decay * t) * min(1.0, t / 0.003))
    return samples


def sweep(start, end, seconds, decay=5.0, volume=0.5):
    """A sine whose pitch glides from start to end."""
    samples = []
    phase = 0.0
    count = int(RATE * seconds)
    for i in range(count):
        t = i / RATE
        f = start + (end - start) * (i / count)
        phase += 2 * math.pi * f / RATE
        samples.append(volume * math.sin(phase) * math.exp(-decay * t) * min(1.0, t / 0.004))
    return samples


def sequence(notes, step, length=0.35, decay=7.0, volume=0.45):
    """Notes (Hz, or 0 for a rest) one after another, each ringing on."""
    total = int(RATE * (step * len(notes) + length))
    out = [0.0] * total
    for k, f in enumerate(notes):
        if not f:
            continue
        start = int(RATE * step * k)
        for i, v in enumerate(tone([f, f * 2.0], length, decay=decay, volume=volume)):
            if start + i < total:
                out[start + i] += v
    return out


def mix(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


def title_loop():
    """Twelve seconds of a festival tune: a pentatonic flute line over a soft taiko beat."""
    scale = [392.0, 440.0, 523.3, 587.3, 659.3, 784.0, 880.0]
    melody = [3, 4, 5, 4, 3, 2, 1, 2, 3, 3, 2, 0, 1, 2, 3, -1, 5, 6, 5, 4, 3, 4, 3, 2, 1, 2, 1, 0, 1, -1, 0, -1]
    beat = 12.0 / len(melody)
    line = sequence([scale[n] if n >= 0 else 0 for n in melody], beat, length=beat * 1.6, decay=2.5, volume=0.32)
    drums = [0.0] * int(RATE * 12.0)
    for k in range(16):
        hit = sweep(120.0, 55.0, 0.35, decay=9.0, volume=0.55 if k % 4 == 0 else 0.3)
        start = int(RATE * 0.75 * k)
        for i, v in enumerate(hit):
            if start + i < len(drums):
                drums[start + i] += v
    song = mix(line[: len(drums)], drums)
    # Fade the last few milliseconds so the loop joins without a click.
    for i in range(200):
        song[-1 - i] *= i / 200.0
    return song


def flute(f, seconds, volume=0.22):
    """A breathy held note: slow attack and release, a little vibrato."""
    samples = []
    phase = 0.0
    count = int(RATE * seconds)
    for i in range(count):
        t = i / RATE
        phase += 2 * math.pi * f * (1.0 + 0.004 * math.sin(2 * math.pi * 5.0 * t)) / RATE
        envelope = min(1.0, t / 0.08) * min(1.0, (seconds - t) / 0.15)
        samples.append(volume * envelope * (math.sin(phase) + 0.2 * math.sin(2 * phase)))
    return samples


def add(out, samples, at):
    start = int(RATE * at)
    for i, v in enumerate(samples[: max(0, len(out) - start)]):
        out[start + i] += v


def song(bpm, chords, melody, drums, pluck_decay=3.0):
    """A loop of len(chords) bars of four beats: a plucked arpeggio of each bar's chord (Hz), a flute
    line (one entry a half beat: Hz, 0 for a rest, None to hold the last note) and a soft drum on
    the beats of `drums` (volume per beat of a bar). The last notes ring into the loop's start."""
    beat = 60.0 / bpm
    out = [0.0] * int(RATE * beat * 4 * len(chords))
    for bar, chord in enumerate(chords):
        for step in range(8):
            f = chord[[0, 1, 2, 1, 3, 1, 2, 1][step] % len(chord)]
            add(out, tone([f, f * 2.0], beat * 1.5, decay=pluck_decay, volume=0.16), (bar * 8 + step) * beat / 2)
        for k, strength in enumerate(drums):
            if strength:
                add(out, sweep(110.0, 55.0, 0.3, decay=10.0, volume=strength), (bar * 4 + k) * beat)
    k = 0
    while k < len(melody):
        length = 1
        while k + length < len(melody) and melody[k + length] is None:
            length += 1
        if melody[k]:
            add(out, flute(melody[k], length * beat / 2), k * beat / 2)
        k += length
    for i in range(400):  # join the loop without a click
        out[-1 - i] *= i / 400.0
    return out


D4, F4, G4, A4, C5, D5, E5, F5, G5, A5 = 293.7, 349.2, 392.0, 440.0, 523.3, 587.3, 659.3, 698.5, 784.0, 880.0
B4, E4, B3, G3, A3, D3, C4 = 493.9, 329.6, 246.9, 196.0, 220.0, 146.8, 261.6
A2, BB2, C3, E3, F3, BB3, FS4 = 110.0, 116.5, 130.8, 164.8, 174.6, 233.1, 370.0
_ = None  # holds the note before it


def first_night():
    """The first night: a quiet minor festival, koto plucks under a slow flute."""
    chords = [[D3, A3, D4, F4], [C3, G3, C4, E4], [BB2, F3, BB3, D4], [A2, E3, A3, C4]] * 2
    melody = [A4, _, _, G4, F4, _, D4, _, C5, _, _, A4, G4, _, _, _, F4, _, G4, _, A4, _, D5, _, C5, _, A4, _, _, _, 0, 0,
              D5, _, _, C5, A4, _, G4, _, F4, _, G4, _, A4, _, _, _, G4, _, F4, _, D4, _, F4, _, E4, _, _, _, D4, _, _, _]
    return song(76, chords, melody, [0.32, 0, 0.14, 0])


def second_night():
    """The second night: the festival awake, a brighter major tune with a drum on every beat."""
    chords = [[G3, D4, G4, B4], [E3, B3, E4, G4], [C4, G4, C5, E5], [D4, A4, D5, FS4]] * 2
    melody = [D5, _, E5, _, G5, _, E5, D5, B4, _, D5, _, E5, _, _, _, G4, _, A4, _, B4, _, D5, _, A4, _, _, _, 0, 0, 0, 0,
              D5, _, E5, _, G5, _, A5, G5, E5, _, D5, _, B4, _, _, _, A4, _, B4, _, D5, _, B4, A4, G4, _, _, _, _, _, 0, 0]
    return song(100, chords, melody, [0.34, 0.12, 0.22, 0.12], pluck_decay=4.0)


def ending():
    """The ending: slow, warm and bright, bells held long under the flute."""
    chords = [[C4, G4, C5, E5], [A3, E4, A4, C5], [F3, C4, F4, A4], [G3, D4, G4, B4]] * 2
    melody = [E5, _, _, _, D5, _, C5, _, A4, _, _, _, C5, _, _, _, A4, _, G4, _, F4, _, A4, _, G4, _, _, _, _, _, 0, 0,
              E5, _, _, _, G5, _, E5, _, D5, _, C5, _, A4, _, _, _, C5, _, D5, _, E5, _, D5, _, C5, _, _, _, _, _, _, _]
    return song(68, chords, melody, [0.2, 0, 0, 0], pluck_decay=1.8)


SOUNDS = {
    # A soft wind chime: the sample scene's button.
    "chime.wav": lambda: tone([880.0, 1318.5, 1760.0], 0.9, decay=4.0),
    # The effects, in the order of the game's effect numbers.
    "se_ok.wav": lambda: tone([1046.5, 2093.0], 0.18, decay=18.0),
    "se_cancel.wav": lambda: sweep(660.0, 330.0, 0.2, decay=10.0),
    "se_cursor.wav": lambda: tone([1568.0], 0.07, decay=40.0, volume=0.35),
    "se_page.wav": lambda: noise(0.12, decay=30.0, volume=0.25, smooth=0.6),
    "se_clear.wav": lambda: sequence([523.3, 659.3, 784.0, 1046.5], 0.09, length=0.6, decay=4.0),
    "se_drawer_close.wav": lambda: mix(noise(0.15, decay=25.0, volume=0.35, smooth=0.85), sweep(140.0, 90.0, 0.12, decay=20.0)),
    "se_drawer_open.wav": lambda: mix(noise(0.25, decay=12.0, volume=0.3, smooth=0.8), sweep(90.0, 140.0, 0.2, decay=14.0)),
    "se_yaki.wav": lambda: noise(0.9, decay=2.5, volume=0.3, smooth=0.2),
    "se_poyon.wav": lambda: sweep(220.0, 660.0, 0.35, decay=6.0),
    "se_warai.wav": lambda: sequence([700.0, 620.0, 700.0, 620.0, 560.0], 0.09, length=0.12, decay=20.0),
    "se_bomb.wav": lambda: mix(noise(0.8, decay=5.0, volume=0.6, smooth=0.9), sweep(90.0, 40.0, 0.6, decay=5.0, volume=0.6)),
    "se_moji.wav": lambda: sequence([1318.5, 1568.0, 1975.5], 0.05, length=0.3, decay=10.0, volume=0.3),
    "se_kiran.wav": lambda: tone([2637.0, 3951.0], 0.5, decay=8.0, volume=0.35),
    "se_sharara.wav": lambda: sequence([2093.0, 1760.0, 1568.0, 1318.5, 1174.7, 1046.5], 0.05, length=0.4, decay=8.0, volume=0.25),
    "se_fire.wav": lambda: noise(0.7, decay=3.0, volume=0.35, smooth=0.7),
    "se_end_light.wav": lambda: sweep(330.0, 990.0, 1.2, decay=1.5, volume=0.35),
    "se_tori.wav": lambda: mix(sweep(2400.0, 3200.0, 0.08, decay=25.0, volume=0.3), [0.0] * 2600 + sweep(2600.0, 3400.0, 0.08, decay=25.0, volume=0.3)),
    "se_ng.wav": lambda: mix(tone([110.0, 116.5], 0.35, decay=5.0, volume=0.5)),
    "se_paku.wav": lambda: mix(noise(0.05, decay=60.0, volume=0.4), sweep(300.0, 150.0, 0.06, decay=40.0)),
    # The title music, looped by its channel.
    "bgm_title.wav": title_loop,
    # The play scene's music: the first night, the second night and the ending.
    "bgm_night1.wav": first_night,
    "bgm_night2.wav": second_night,
    "bgm_ending.wav": ending,
}


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("assets/audio")
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        write(folder / name, make())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Synthesises the game's sound effects as small WAV files (mono, 48 kHz, 16 bit); the music is
rendered from its scores by tools/make_music.py.

Run from the repository root: tools/make_sounds.py [OUTPUT_FOLDER]. The output is deterministic, so
the files in assets/audio can be made again at any time.
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 48000
TAIL = 0.005  # every effect fades to silence over its last 5 ms, so that it ends without a tick
# Each effect is scaled so that its loudest 50 ms sit at this level (dBFS RMS), well over the music
# (about -20 dBFS, less 2 dB in the mixer), and its peak stays under -1 dBFS.
LEVEL = -12.0
PEAK = 10 ** (-1 / 20)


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


def loudest(samples, seconds=0.05):
    """The RMS of the loudest window of `seconds` (windows a quarter apart)."""
    size = min(len(samples), int(RATE * seconds))
    return max(math.sqrt(sum(v * v for v in samples[i:i + size]) / size)
               for i in range(0, len(samples) - size + 1, max(1, size // 4)))


def write(path, samples, level=LEVEL):
    fade = int(RATE * TAIL)
    samples = samples[:-fade] + [v * (fade - 1 - i) / (fade - 1) for i, v in enumerate(samples[-fade:])]
    scale = min(10 ** (level / 20) / loudest(samples), PEAK / max(abs(v) for v in samples))
    samples = [v * scale for v in samples]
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
    "se_tori.wav": lambda: mix(sweep(2400.0, 3200.0, 0.08, decay=25.0, volume=0.3), [0.0] * int(RATE * 0.118) + sweep(2600.0, 3400.0, 0.08, decay=25.0, volume=0.3)),
    "se_ng.wav": lambda: mix(tone([110.0, 116.5], 0.35, decay=5.0, volume=0.5)),
    "se_paku.wav": lambda: mix(noise(0.05, decay=60.0, volume=0.4), sweep(300.0, 150.0, 0.06, decay=40.0)),
}

# Softer than the rest: the tick of every navigation tap, and a story's page turn.
LEVELS = {"se_cursor.wav": -14.0, "se_page.wav": -14.0}


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("assets/audio")
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        write(folder / name, make(), LEVELS.get(name, LEVEL))


if __name__ == "__main__":
    main()

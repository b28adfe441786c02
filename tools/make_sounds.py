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


SOUNDS = {
    # A soft wind chime: the sample scene's button.
    "chime.wav": lambda: tone([880.0, 1318.5, 1760.0], 0.9, decay=4.0),
}


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("assets/audio")
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        write(folder / name, make())


if __name__ == "__main__":
    main()

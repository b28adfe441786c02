#!/usr/bin/env python3
"""Renders the game's music from its scores (tools/music/*.py) with real instruments.

    tools/make_music.py build [NAME ...]   render the tracks (all, or the ones named) into assets/audio
    tools/make_music.py check              fail naming each track not rendered from its score as it is
    tools/make_music.py midi NAME FILE     write a score as a MIDI file, to listen to or edit

Each score becomes a Standard MIDI File, FluidSynth plays it with the General MIDI sound font of
Debian's fluid-soundfont-gm, and oggenc (vorbis-tools) encodes the result as Ogg Vorbis, 48 kHz
stereo. The loop is rendered three times in a row and the middle copy is the loop: its start
already holds the reverb and the ringing of the copy before it. The synthesiser's reverb and chorus
drift a little from copy to copy, so the loop's first quarter second is crossfaded from the start of
the copy after it: the loop's last sample is then followed, as in the render, by the sample that
came next, and it joins itself without a click. The first two seconds of the first copy, which
start from silence, go in front as an intro, so that the track's first start does not click either;
the comment fields LOOPSTART and LOOPLENGTH (in samples) tell the player where the loop is. Some of the sound font's samples carry a DC offset,
which would click wherever the music starts or stops: a high-pass at 15 Hz takes it out. The result
is scaled to the score's loudness.

Each track carries the hash of what it was rendered from (the MIDI and the render settings) in its
comment field LANTERN_SCORE, so `check` tells a stale track with neither FluidSynth nor the sound
font installed.
"""

import array
import hashlib
import importlib
import json
import math
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

ROOT = Path(__file__).resolve().parent.parent
AUDIO = ROOT / "assets" / "audio"
SOUND_FONT = Path("/usr/share/sounds/sf2/FluidR3_GM.sf2")
RATE = 48000
COPIES = 3
# Everything besides the MIDI that shapes the rendered sound; a change here makes every track stale.
RENDER = {
    "soundFont": SOUND_FONT.name,
    "rate": RATE,
    "copies": COPIES,
    "crossfade": RATE // 4,
    "intro": 2 * RATE,
    "highPass": 15,
    "fluidsynth": ["-o", "synth.reverb.room-size=0.55", "-o", "synth.reverb.damp=0.15",
                   "-o", "synth.reverb.width=0.8", "-o", "synth.reverb.level=0.7", "-o", "synth.polyphony=256"],
    "oggenc": ["-q", "5"],
    "peakLimit": 0.89,
}
# The game's music numbers, in order: the file each score becomes.
TRACKS = {"title": "bgm_title.ogg", "night1": "bgm_night1.ogg", "night2": "bgm_night2.ogg", "ending": "bgm_ending.ogg"}
TAG = "LANTERN_SCORE"


def song(name):
    return importlib.import_module(f"music.{name}").song()


def score_hash(made):
    recipe = dict(RENDER, gain=made.gain, level=made.level)
    digest = hashlib.sha256(made.midi(COPIES))
    digest.update(json.dumps(recipe, sort_keys=True).encode())
    return digest.hexdigest()


def read_ogg_comments(path):
    """The comment fields of an Ogg Vorbis file, read from its second packet."""
    data = path.read_bytes()
    packets, current, at = [], b"", 0
    while at + 27 <= len(data) and len(packets) < 2:
        if data[at:at + 4] != b"OggS":
            raise ValueError(f"{path.name}: not an Ogg stream")
        count = data[at + 26]
        lacing = data[at + 27:at + 27 + count]
        body = at + 27 + count
        for size in lacing:
            current += data[body:body + size]
            body += size
            if size < 255:
                packets.append(current)
                current = b""
        at = body
    if len(packets) < 2 or packets[1][:7] != b"\x03vorbis":
        raise ValueError(f"{path.name}: no Vorbis comment header")
    packet = packets[1]
    vendor = int.from_bytes(packet[7:11], "little")
    at = 11 + vendor
    fields = {}
    for _ in range(int.from_bytes(packet[at:at + 4], "little")):
        length = int.from_bytes(packet[at + 4:at + 8], "little")
        key, _, value = packet[at + 8:at + 8 + length].decode("utf-8").partition("=")
        fields[key.upper()] = value
        at += 4 + length
    return fields


def remove_dc(frames):
    """Stereo frames through a one-pole high-pass, as floats."""
    keep = 1 - 2 * math.pi * RENDER["highPass"] / RATE
    out = [0.0] * len(frames)
    for channel in (0, 1):
        last_in = last_out = 0.0
        for i in range(channel, len(frames), 2):
            last_out = frames[i] - last_in + keep * last_out
            last_in = frames[i]
            out[i] = last_out
    return out


def crossfade(leaving, coming):
    """Stereo frames that go over from `leaving` to `coming` in a straight line."""
    frames = len(leaving) // 2
    return [leaving[i] + (coming[i] - leaving[i]) * (i // 2) / frames for i in range(2 * frames)]


def lay_out(rendered, length):
    """The track from a render of three copies of a loop of `length` frames (stereo): the loop, as
    the second copy with its start faded in from the third, which is what the render played right
    after the second copy's end; in front of it, the first copy's start as an intro, which sets out
    from silence and goes over into the loop. The loop is turned to begin where the intro ends."""
    fade, intro = RENDER["crossfade"], RENDER["intro"]
    if len(rendered) < 2 * (2 * length + fade):
        raise RuntimeError("the render stopped before the end of its second copy")
    second = rendered[2 * length:4 * length]
    loop = crossfade(rendered[4 * length:4 * length + 2 * fade], second[:2 * fade]) + second[2 * fade:]
    lead_in = rendered[:2 * (intro - fade)] + crossfade(rendered[2 * (intro - fade):2 * intro],
                                                              loop[2 * (intro - fade):2 * intro])
    return lead_in + loop[2 * intro:] + loop[:2 * intro]


def render(name, made, folder):
    midi = folder / f"{name}.mid"
    raw = folder / f"{name}.wav"
    midi.write_bytes(made.midi(COPIES))
    subprocess.run(["fluidsynth", "-ni", "-q", "-r", str(RATE), "-g", str(made.gain), "-O", "s16", "-T", "wav",
                    "-F", str(raw), *RENDER["fluidsynth"], str(SOUND_FONT), str(midi)], check=True)
    with wave.open(str(raw)) as rendered:
        if rendered.getframerate() != RATE or rendered.getnchannels() != 2:
            raise RuntimeError(f"{name}: FluidSynth wrote {rendered.getnchannels()} channels at {rendered.getframerate()} Hz")
        frames = array.array("h", rendered.readframes(2 * made.loop_samples + RENDER["crossfade"]))
    samples = lay_out(remove_dc(frames), made.loop_samples)
    loop = samples[2 * RENDER["intro"]:]
    rms = math.sqrt(sum(s * s for s in loop) / len(loop)) / 32768
    peak = max(abs(s) for s in samples) / 32768
    scale = min(10 ** (made.level / 20) / rms, RENDER["peakLimit"] / peak)
    loud = 20 * math.log10(rms * scale)
    if loud < made.level - 0.5:
        print(f"{name}: held to {loud:.1f} dBFS by its peaks (asked {made.level}); lower its loudest part", file=sys.stderr)
    out = array.array("h", (max(-32767, min(32767, round(s * scale))) for s in samples))
    level = folder / f"{name}-level.wav"
    with wave.open(str(level), "wb") as scaled:
        scaled.setnchannels(2)
        scaled.setsampwidth(2)
        scaled.setframerate(RATE)
        scaled.writeframes(out.tobytes())
    target = AUDIO / TRACKS[name]
    tags = {TAG: score_hash(made), "TITLE": made.title, "LOOPSTART": RENDER["intro"], "LOOPLENGTH": made.loop_samples}
    subprocess.run(["oggenc", "-Q", *RENDER["oggenc"], *[f"--comment={k}={v}" for k, v in tags.items()],
                    "-o", str(target), str(level)], check=True)
    print(f"{target.relative_to(ROOT)}: a loop of {made.loop_samples / RATE:.1f} s, {loud:.1f} dBFS RMS, "
          f"peak {20 * math.log10(peak * scale):.1f} dBFS")


def build(names):
    if not SOUND_FONT.exists():
        sys.exit(f"make_music: {SOUND_FONT} is missing (Debian package fluid-soundfont-gm)")
    with tempfile.TemporaryDirectory() as folder:
        for name in names or TRACKS:
            render(name, song(name), Path(folder))


def check():
    stale = []
    for name, file in TRACKS.items():
        path = AUDIO / file
        have = read_ogg_comments(path).get(TAG) if path.exists() else None
        if have != score_hash(song(name)):
            stale.append(f"{path.relative_to(ROOT)} was not rendered from tools/music/{name}.py as it is now")
    for line in stale:
        print(line, file=sys.stderr)
    if stale:
        sys.exit("make_music: run tools/make_music.py build")
    print(f"{len(TRACKS)} tracks match their scores")


def main(arguments):
    if arguments[:1] == ["build"]:
        build(arguments[1:])
    elif arguments == ["check"]:
        check()
    elif len(arguments) == 3 and arguments[0] == "midi":
        Path(arguments[2]).write_bytes(song(arguments[1]).midi())
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])

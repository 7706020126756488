#!/usr/bin/env python3
"""Composes the game's music as MIDI and renders it to looping OGG files.

The pieces are our own, written out below as chords, riffs and melodies. Each is
rendered by FluidSynth with Debian's TimGM6mb General MIDI sound font, twice over,
and the second pass is cut out: its opening already carries the tails of the first
pass's last notes, so the file loops without a seam. oggenc encodes it.

Tools (this machine only; the game links no synthesiser):
    apt-get install -y fluidsynth timgm6mb-soundfont vorbis-tools

    python3 tools/gen_music.py             # writes assets/sounds/music_*.ogg
    python3 tools/gen_music.py OUT_DIR
"""
import os
import struct
import subprocess
import sys
import tempfile
import wave

SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
RATE = 44100
TPB = 480  # ticks per beat
DRUMS = 9  # MIDI channel 10

# General MIDI drum notes.
KICK, SNARE, HAT, OPEN_HAT, CRASH, TOM_LO, TOM_HI, CLAP = 36, 38, 42, 46, 49, 45, 50, 39

CHORDS = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10)}
NAMES = {"C": 0, "C#": 1, "Db": 1, "D": 2, "Eb": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "Ab": 8, "A": 9, "Bb": 10, "B": 11}


def chord(name):
    root = name[:2] if len(name) > 1 and name[1] in "#b" else name[:1]
    return NAMES[root], CHORDS[name[len(root):]]


# ---- MIDI writing ----

def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, channel, program=None, volume=100, pan=64):
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        if program is not None:
            self.events.append((0, 0, bytes([0xC0 | channel, program])))
        self.events.append((0, 0, bytes([0xB0 | channel, 7, volume])))
        self.events.append((0, 0, bytes([0xB0 | channel, 10, pan])))
        self.events.append((0, 0, bytes([0xB0 | channel, 91, 40])))  # reverb send

    def note(self, tick, length, pitch, velocity):
        if pitch is None:
            return
        self.events.append((tick, 2, bytes([0x90 | self.channel, pitch, velocity])))
        self.events.append((tick + max(1, length - 10), 1, bytes([0x80 | self.channel, pitch, 0])))

    def data(self):
        out = b""
        last = 0
        for tick, _, ev in sorted(self.events, key=lambda e: (e[0], e[1])):
            out += varlen(tick - last) + ev
            last = tick
        out += varlen(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(out)) + out


def write_midi(path, bpm, tracks):
    tempo = Track(0)
    tempo.events = [(0, 0, b"\xff\x51\x03" + struct.pack(">I", int(60_000_000 / bpm))[1:])]
    body = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, TPB) + tempo.data()
    for t in tracks:
        body += t.data()
    with open(path, "wb") as f:
        f.write(body)


# ---- writing parts ----

EIGHTH = TPB // 2
BAR = TPB * 4


def melody(track, start_bar, bars, velocity=96, transpose=0):
    """bars: lists of (pitch or None, eighths); transpose in semitones or a function."""
    shift = transpose if callable(transpose) else (lambda p: p + transpose)
    tick = start_bar * BAR
    for bar in bars:
        for pitch, eighths in bar:
            track.note(tick, eighths * EIGHTH, None if pitch is None else shift(pitch), velocity)
            tick += eighths * EIGHTH


def third_below(scale):
    """A harmony a third below, inside the key: two scale steps down (notes outside
    the scale go down a major third)."""
    def shift(p):
        pcs = sorted(scale)
        if p % 12 not in pcs:
            return p - 4
        below = [q for q in range(p - 5, p) if q % 12 in pcs]
        return below[-2]
    return shift


def pad(track, start_bar, progression, octave=4, velocity=60):
    for i, name in enumerate(progression):
        root, ivs = chord(name)
        for iv in ivs[:3]:
            track.note((start_bar + i) * BAR, BAR, 12 * (octave + 1) + root + iv, velocity)


def arpeggio(track, start_bar, progression, octave=4, velocity=70, pattern=(0, 1, 2, 3, 2, 1, 2, 1)):
    for i, name in enumerate(progression):
        root, ivs = chord(name)
        base = 12 * (octave + 1) + root
        tones = [base + ivs[0], base + ivs[1], base + ivs[2], base + 12 + ivs[1]]
        for k, p in enumerate(pattern):
            track.note((start_bar + i) * BAR + k * EIGHTH, EIGHTH, tones[p], velocity - (0 if k % 2 == 0 else 12))


def bass(track, start_bar, progression, octave=2, velocity=90, style="half"):
    for i, name in enumerate(progression):
        root, _ = chord(name)
        r = 12 * (octave + 1) + root
        t0 = (start_bar + i) * BAR
        if style == "half":
            track.note(t0, 2 * TPB, r, velocity)
            track.note(t0 + 2 * TPB, TPB, r + 7, velocity - 10)
            track.note(t0 + 3 * TPB, TPB, r + 12, velocity - 15)
        else:  # driving eighths with an octave pop on the offbeats of beat 4
            for k in range(8):
                p = r + 12 if k in (3, 7) else r
                track.note(t0 + k * EIGHTH, EIGHTH, p, velocity - (8 if k % 2 else 0))


def drums(track, start_bar, bars, style, crash_first=True):
    for b in range(bars):
        t0 = (start_bar + b) * BAR
        if crash_first and b == 0:
            track.note(t0, TPB, CRASH, 90)
        if style == "soft":
            track.note(t0, TPB, KICK, 80)
            track.note(t0 + 2 * TPB, TPB, KICK, 70)
            track.note(t0 + 3 * TPB, TPB, SNARE, 55)
            for k in range(4):
                track.note(t0 + k * TPB, EIGHTH, HAT, 45)
        elif style == "rock":
            for k in (0, 5):
                track.note(t0 + k * EIGHTH, EIGHTH, KICK, 100)
            track.note(t0 + 4 * EIGHTH, EIGHTH, KICK, 95)
            for k in (2, 6):
                track.note(t0 + k * EIGHTH, EIGHTH, SNARE, 100)
            for k in range(8):
                track.note(t0 + k * EIGHTH, EIGHTH, OPEN_HAT if k == 7 else HAT, 70 if k % 2 == 0 else 50)
        elif style == "fill":
            for k in range(8):
                track.note(t0 + k * EIGHTH, EIGHTH, [TOM_HI, TOM_HI, TOM_LO, TOM_LO, SNARE, SNARE, SNARE, SNARE][k], 90)
            track.note(t0, EIGHTH, KICK, 100)


# ---- the title theme: D minor, 100 bpm, 36 bars ----

def title():
    bpm = 100
    verse = ["Dm", "Bb", "F", "C", "Dm", "Bb", "C", "A"]
    verse2 = ["Dm", "Bb", "F", "C", "Dm", "Bb", "C", "Dm"]
    bridge = ["Gm", "Eb", "Bb", "F", "Gm", "Eb", "C", "A"]
    # intro 4 | A 8 | A' 8 | bridge 8 | A' 8
    prog = verse[:4] + verse + verse2 + bridge + verse2
    A, D, E, F, G = 69, 74, 76, 77, 79
    phrase = [
        [(A, 3), (D, 1), (F, 2), (E, 1), (D, 1)],
        [(D, 3), (72, 1), (70, 2), (A, 1), (70, 1)],
        [(72, 4), (A, 2), (65, 2)],
        [(67, 3), (A, 1), (70, 2), (72, 2)],
        [(A, 3), (D, 1), (F, 2), (G, 1), (81, 1)],
        [(82, 3), (81, 1), (G, 2), (F, 2)],
    ]
    a1 = phrase + [[(E, 3), (F, 1), (G, 2), (E, 2)], [(E, 2), (73, 2), (A, 4)]]
    a2 = phrase + [[(E, 2), (G, 2), (F, 2), (E, 2)], [(D, 8)]]
    b = [[(G, 4), (F, 2), (D, 2)], [(75, 6), (D, 2)], [(D, 4), (F, 4)], [(72, 8)],
         [(G, 4), (81, 2), (82, 2)], [(G, 6), (75, 2)], [(E, 4), (G, 4)], [(81, 6), (None, 2)]]

    horn = Track(0, 60, 105, 64)           # French horn: the tune
    flute = Track(1, 73, 90, 80)           # flute: the bridge and a high double
    strings = Track(2, 48, 80, 50)         # string ensemble pads
    harp = Track(3, 46, 85, 90)            # harp arpeggios
    low = Track(4, 33, 95, 64)             # fingered bass
    kit = Track(DRUMS, 0, 80, 64)
    pad(strings, 0, prog, 4, 55)
    arpeggio(harp, 0, prog, 4, 72)
    bass(low, 0, prog, 2, 92, "half")
    melody(horn, 4, a1, 100)
    melody(horn, 12, a2, 104)
    melody(flute, 12, a2, 70, 12)
    melody(flute, 20, b, 96, 0)
    melody(horn, 20, b, 70, -12)
    melody(horn, 28, a2, 106)
    melody(flute, 28, a2, 64, 12)
    drums(kit, 4, 16, "soft")
    drums(kit, 20, 7, "soft")
    drums(kit, 27, 1, "fill", crash_first=False)
    drums(kit, 28, 8, "soft")
    return bpm, len(prog), [horn, flute, strings, harp, low, kit]


# ---- the first level: E minor, 132 bpm, 36 bars ----

def level1():
    bpm = 132
    riff_chords = ["Em", "C", "D", "B"] * 2
    bridge = ["Am", "Em", "C", "D", "Am", "Em", "B", "B"]
    # intro 4 | A 8 | A 8 | bridge 8 | A 8
    prog = riff_chords[:4] + riff_chords + riff_chords + bridge + riff_chords
    E5, Fs5, G5, A5, B5, C6, D6 = 76, 78, 79, 81, 83, 84, 86
    riff = [
        [(E5, 1), (E5, 1), (71, 1), (E5, 1), (G5, 2), (Fs5, 1), (E5, 1)],
        [(G5, 1), (G5, 1), (E5, 1), (G5, 1), (C6, 2), (B5, 1), (G5, 1)],
        [(A5, 2), (Fs5, 1), (74, 1), (A5, 2), (B5, 1), (A5, 1)],
        [(Fs5, 3), (75, 1), (71, 2), (None, 2)],
    ]
    riff_b = riff[:3] + [[(Fs5, 2), (G5, 1), (A5, 1), (B5, 4)]]
    a = riff + riff_b
    b = [[(A5, 4), (C6, 2), (B5, 2)], [(G5, 6), (E5, 2)], [(E5, 2), (G5, 2), (C6, 4)], [(B5, 4), (A5, 4)],
         [(A5, 2), (B5, 2), (C6, 2), (D6, 2)], [(88, 6), (B5, 2)], [(87, 4), (B5, 4)], [(Fs5, 8)]]

    lead = Track(0, 80, 88, 64)            # square lead: the riff
    lead2 = Track(1, 81, 70, 40)           # saw lead: harmony a third below, second time through
    synth = Track(2, 50, 70, 90)           # synth strings
    arp = Track(3, 84, 60, 30)             # charang plucks
    low = Track(4, 38, 105, 64)            # synth bass
    kit = Track(DRUMS, 0, 100, 64)
    pad(synth, 0, prog, 4, 55)
    arpeggio(arp, 4, prog[4:], 5, 55, (0, 2, 1, 2, 0, 2, 3, 2))
    bass(low, 0, prog, 1, 100, "drive")
    melody(lead, 4, a, 100)
    melody(lead, 12, a, 104)
    harmony = third_below({4, 6, 7, 9, 11, 0, 2})  # E natural minor
    melody(lead2, 12, a, 80, harmony)
    melody(lead, 20, b, 100)
    melody(lead2, 20, b, 70, -12)
    melody(lead, 28, a, 106)
    melody(lead2, 28, a, 84, harmony)
    drums(kit, 0, 3, "soft")
    drums(kit, 3, 1, "fill", crash_first=False)
    drums(kit, 4, 16, "rock")
    drums(kit, 20, 7, "rock")
    drums(kit, 27, 1, "fill", crash_first=False)
    drums(kit, 28, 8, "rock")
    return bpm, len(prog), [lead, lead2, synth, arp, low, kit]


PIECES = {"music_title": title, "music_level1": level1}


def twice(tracks, bars):
    """The same tracks with every event played again one loop later."""
    for t in tracks:
        extra = []
        for tick, order, ev in t.events:
            if ev[0] & 0xF0 in (0x80, 0x90):
                extra.append((tick + bars * BAR, order, ev))
        t.events.extend(extra)
    return tracks


def render(name, out_dir, tmp):
    bpm, bars, tracks = PIECES[name]()
    mid = os.path.join(tmp, name + ".mid")
    raw = os.path.join(tmp, name + "_raw.wav")
    cut = os.path.join(tmp, name + ".wav")
    write_midi(mid, bpm, twice(tracks, bars))
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.8", "-r", str(RATE), "-F", raw, SOUNDFONT, mid],
                   check=True, stdout=subprocess.DEVNULL)
    loop_frames = round(bars * 4 * 60 / bpm * RATE)
    with wave.open(raw, "rb") as w:
        channels, width = w.getnchannels(), w.getsampwidth()
        w.setpos(loop_frames)
        frames = w.readframes(loop_frames)
    with wave.open(cut, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(RATE)
        w.writeframes(frames)
    ogg = os.path.join(out_dir, name + ".ogg")
    subprocess.run(["oggenc", "-Q", "-q", "3", "-o", ogg, cut], check=True)
    print("wrote %s (%.1f s)" % (ogg, loop_frames / RATE))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name in PIECES:
            render(name, out, tmp)


if __name__ == "__main__":
    main()

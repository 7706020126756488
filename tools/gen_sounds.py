#!/usr/bin/env python3
"""Synthesises the game's sound effects and writes assets/sounds/<name>.wav.

Standard library only (wave, math, random). Every sound is built from a few
oscillators, noise and envelopes; the random generator is seeded per sound, so a
run always writes the same files.

    python3 tools/gen_sounds.py            # writes into assets/sounds/ next to this folder
    python3 tools/gen_sounds.py OUT_DIR
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def concat(*tracks):
    out = []
    for t in tracks:
        out.extend(t)
    return out


def envelope(n, attack, decay_power=1.0, hold=0.0):
    """Linear attack (seconds), optional hold, then a decay to 0 shaped by decay_power."""
    a = max(1, int(attack * RATE))
    h = int(hold * RATE)
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        elif i < a + h:
            out.append(1.0)
        else:
            rest = max(1, n - a - h)
            out.append(max(0.0, 1.0 - (i - a - h) / rest) ** decay_power)
    return out


def osc(seconds, f0, f1=None, shape="sine", curve=1.0, vibrato=0.0, vib_rate=0.0):
    """An oscillator gliding from f0 to f1 Hz; curve > 1 glides late, < 1 early."""
    f1 = f0 if f1 is None else f1
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / max(1, n - 1)
        f = f0 + (f1 - f0) * (t ** curve)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(2 * math.pi * vib_rate * i / RATE)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "pulse":
            v = 1.0 if p < 0.25 else -1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        else:  # triangle
            v = 4.0 * abs(p - 0.5) - 1.0
        out.append(v)
    return out


def noise(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(track, cutoff0, cutoff1=None):
    """One-pole low-pass whose cutoff glides from cutoff0 to cutoff1 Hz."""
    cutoff1 = cutoff0 if cutoff1 is None else cutoff1
    out = []
    y = 0.0
    n = len(track)
    for i, x in enumerate(track):
        c = cutoff0 + (cutoff1 - cutoff0) * i / max(1, n - 1)
        a = 1.0 - math.exp(-2 * math.pi * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def shape(track, env, gain=1.0):
    return [x * e * gain for x, e in zip(track, env)]


def tone(seconds, f0, f1=None, kind="sine", attack=0.004, decay=1.5, gain=0.5, **kw):
    t = osc(seconds, f0, f1, kind, **kw)
    return shape(t, envelope(len(t), attack, decay), gain)


def arpeggio(freqs, step, kind="square", gain=0.3, tail=1.0):
    notes = []
    for i, f in enumerate(freqs):
        length = step * (tail if i == len(freqs) - 1 else 1.0)
        notes.append(tone(length, f, kind=kind, attack=0.003, decay=1.2, gain=gain))
    return concat(*notes)


def note(n):
    """MIDI note number to Hz."""
    return 440.0 * 2 ** ((n - 69) / 12)


# ---- the sounds ----

def shot():
    # A quick downward zap with a little breath of noise.
    body = tone(0.12, 1400, 420, "square", decay=2.0, gain=0.22, curve=0.5)
    air = shape(lowpass(noise(0.05, 11), 3000), envelope(int(0.05 * RATE), 0.001, 2.0), 0.25)
    return mix(body, air)


def shot_heavy():
    # A thump for bombs: sine drop plus filtered noise.
    thump = tone(0.22, 220, 55, "sine", decay=1.6, gain=0.7, curve=0.4)
    crack = shape(lowpass(noise(0.18, 12), 1800, 300), envelope(int(0.18 * RATE), 0.002, 2.5), 0.45)
    return mix(thump, crack)


def shot_magic():
    # A shimmering rising chirp for waves and stars.
    a = tone(0.2, 600, 1500, "triangle", attack=0.01, decay=1.5, gain=0.3, vibrato=0.03, vib_rate=30)
    b = tone(0.2, 900, 2250, "sine", attack=0.01, decay=1.8, gain=0.15)
    return mix(a, b)


def hit():
    # A short dull smack.
    knock = tone(0.07, 330, 140, "triangle", attack=0.001, decay=2.0, gain=0.5)
    slap = shape(lowpass(noise(0.05, 21), 2500, 600), envelope(int(0.05 * RATE), 0.001, 2.0), 0.5)
    return mix(knock, slap)


def enemy_death():
    # A squelchy pop falling away.
    pop = tone(0.25, 520, 90, "square", attack=0.002, decay=1.4, gain=0.2, curve=0.6)
    burst = shape(lowpass(noise(0.3, 31), 2200, 200), envelope(int(0.3 * RATE), 0.002, 2.2), 0.5)
    return mix(pop, burst)


def gemmine():
    # A small glassy ping (its pitch rises with the experience bar in game).
    a = tone(0.16, note(88), kind="sine", attack=0.001, decay=2.5, gain=0.35)
    b = tone(0.16, note(95), kind="sine", attack=0.001, decay=3.0, gain=0.15)
    return mix(a, b)


def coin():
    # The classic two-step coin blip.
    return concat(tone(0.06, note(83), kind="pulse", attack=0.001, decay=0.3, gain=0.22),
                  tone(0.22, note(88), kind="pulse", attack=0.001, decay=1.4, gain=0.22))


def heart():
    # A warm rising third with a soft tail.
    return arpeggio([note(72), note(76), note(79), note(84)], 0.07, kind="triangle", gain=0.4, tail=3.0)


def levelup():
    # A bright fanfare run up a major chord, ending on a held shimmer.
    run = arpeggio([note(n) for n in (67, 71, 74, 79, 83, 86)], 0.06, kind="square", gain=0.16, tail=1.0)
    held = tone(0.6, note(91), kind="triangle", attack=0.01, decay=1.2, gain=0.3, vibrato=0.01, vib_rate=6)
    chord = mix(tone(0.6, note(79), kind="square", attack=0.01, decay=1.5, gain=0.08),
                tone(0.6, note(83), kind="square", attack=0.01, decay=1.5, gain=0.08), held)
    return concat(run, chord)


def hero_hurt():
    # A buzzy grunt: detuned saws falling, roughened by noise.
    a = tone(0.22, 300, 150, "saw", attack=0.003, decay=1.2, gain=0.25)
    b = tone(0.22, 310, 145, "saw", attack=0.003, decay=1.2, gain=0.25)
    n = shape(lowpass(noise(0.12, 41), 1500), envelope(int(0.12 * RATE), 0.001, 2.0), 0.3)
    return lowpass(mix(a, b, n), 4000, 1200)


def ui_ok():
    return concat(tone(0.05, note(79), kind="triangle", attack=0.002, decay=0.5, gain=0.35),
                  tone(0.12, note(86), kind="triangle", attack=0.002, decay=1.6, gain=0.35))


def ui_cursor():
    return tone(0.035, note(91), kind="triangle", attack=0.001, decay=1.5, gain=0.25)


def ui_back():
    return concat(tone(0.05, note(81), kind="triangle", attack=0.002, decay=0.5, gain=0.3),
                  tone(0.1, note(74), kind="triangle", attack=0.002, decay=1.6, gain=0.3))


def ui_buzzer():
    a = tone(0.22, 120, 110, "square", attack=0.003, decay=0.6, gain=0.18)
    b = tone(0.22, 127, 116, "square", attack=0.003, decay=0.6, gain=0.18)
    return lowpass(mix(a, b), 2500)


def rain_loop(seconds, seed, cutoff, drops, gain):
    # A hiss of falling rain with scattered drop ticks; it loops without a seam
    # because its first and last 0.3 s are cross-faded.
    n = int(seconds * RATE)
    hiss = lowpass(noise(seconds + 0.3, seed), cutoff)
    rnd = random.Random(seed + 1)
    ticks = [0.0] * len(hiss)
    for _ in range(int(drops * seconds)):
        at = rnd.randrange(len(hiss) - 400)
        f = rnd.uniform(1800, 4200)
        for i in range(300):
            ticks[at + i] += math.sin(2 * math.pi * f * i / RATE) * (1 - i / 300) ** 3 * rnd.uniform(0.1, 0.3)
    track = [h * gain + t for h, t in zip(hiss, ticks)]
    tail = len(track) - n
    for i in range(tail):
        w = i / tail
        track[i] = track[i] * w + track[n + i] * (1 - w)
    return track[:n]


def rain_soft():
    return rain_loop(4.0, 61, 1800, 40, 0.6)


def rain_hard():
    return rain_loop(4.0, 71, 3200, 110, 0.9)


def thunder(seconds, seed, crack):
    # A sharp crack (or none) and a low rumble rolling away.
    body = lowpass(noise(seconds, seed), 160, 60)
    roll = [v * (0.6 + 0.4 * math.sin(2 * math.pi * 3.1 * i / RATE)) for i, v in enumerate(body)]
    rumble = shape(roll, envelope(len(roll), 0.05, 1.6), 3.0)
    if not crack:
        return rumble
    snap = shape(lowpass(noise(0.25, seed + 1), 5000, 900), envelope(int(0.25 * RATE), 0.001, 2.5), 0.8)
    return mix(snap, rumble)


def thunder_near():
    return thunder(1.9, 81, True)


def thunder_far():
    return thunder(1.8, 91, False)


SOUNDS = {
    "shot": shot,
    "shot_heavy": shot_heavy,
    "shot_magic": shot_magic,
    "hit": hit,
    "enemy_death": enemy_death,
    "gemmine": gemmine,
    "coin": coin,
    "heart": heart,
    "levelup": levelup,
    "hero_hurt": hero_hurt,
    "ui_ok": ui_ok,
    "ui_cursor": ui_cursor,
    "ui_back": ui_back,
    "ui_buzzer": ui_buzzer,
    "rain_soft": rain_soft,
    "rain_hard": rain_hard,
    "thunder_near": thunder_near,
    "thunder_far": thunder_far,
}


def write_wav(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)  # never clip
    # A few milliseconds of fade at the end, so no click.
    fade = min(len(samples), int(0.004 * RATE))
    for i in range(fade):
        samples[len(samples) - fade + i] *= 1.0 - (i + 1) / fade
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wav(os.path.join(out, name + ".wav"), make())
        print("wrote", os.path.join(out, name + ".wav"))


if __name__ == "__main__":
    main()

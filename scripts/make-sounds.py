#!/usr/bin/env python3
"""Synthesises the game's button sounds as 16-bit mono WAV files.

    UIbutton2  a soft two-note falling warning, for a wrong answer
    button10   a short, bright key click, for a keypad press
    chime      a quick rising two-note bell, for a right answer

Run from anywhere: python3 scripts/make-sounds.py
"""
import math
import os
import struct
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Audio", "SoundEffect", "Button")


def envelope(t, length, attack, release):
    """Raised-cosine attack and release, so no sample jumps at either end."""
    if t < attack:
        return 0.5 - 0.5 * math.cos(math.pi * t / attack)
    if t > length - release:
        left = max(length - t, 0.0)
        return 0.5 - 0.5 * math.cos(math.pi * left / release)
    return 1.0


def tone(freq, length, attack, release, decay, partials):
    """A tone with an exponential decay; partials are (frequency ratio, level) pairs."""
    samples = []
    n = int(length * RATE)
    for i in range(n):
        t = i / RATE
        v = sum(level * math.sin(2 * math.pi * freq * ratio * t) for ratio, level in partials)
        samples.append(v * math.exp(-t * decay) * envelope(t, length, attack, release))
    return samples


def mix(parts, length):
    out = [0.0] * int(length * RATE)
    for start, samples in parts:
        offset = int(start * RATE)
        for i, v in enumerate(samples):
            if offset + i < len(out):
                out[offset + i] += v
    return out


def write(name, samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    frames = b"".join(struct.pack("<h", int(round(v / top * peak * 32767))) for v in samples)
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def wrong_answer():
    # E4 then C4, warm (few, soft overtones), gently faded: noticeable but not harsh.
    warm = [(1.0, 1.0), (2.0, 0.25), (3.0, 0.08)]
    first = tone(329.63, 0.16, 0.012, 0.06, 6.0, warm)
    second = tone(261.63, 0.26, 0.012, 0.12, 7.0, warm)
    return mix([(0.0, first), (0.13, second)], 0.40)


def key_click():
    # A short high "tick" on a soft bell-like body; over in a tenth of a second.
    body = tone(1318.5, 0.09, 0.003, 0.05, 40.0, [(1.0, 1.0), (2.76, 0.12)])
    tick = tone(2637.0, 0.02, 0.001, 0.015, 120.0, [(1.0, 1.0)])
    return mix([(0.0, body), (0.0, [v * 0.3 for v in tick])], 0.09)


def right_answer():
    # G5 then C6, bell-like (a bright inharmonic partial that fades first), over in a quarter
    # of a second: quick enough for answers given one after another.
    bell = [(1.0, 1.0), (2.0, 0.3), (3.01, 0.12)]
    first = tone(783.99, 0.12, 0.004, 0.05, 14.0, bell)
    second = tone(1046.5, 0.18, 0.004, 0.1, 12.0, bell)
    return mix([(0.0, first), (0.07, second)], 0.25)


if __name__ == "__main__":
    write("UIbutton2", wrong_answer(), 0.5)
    write("button10", key_click(), 0.45)
    write("chime", right_answer(), 0.4)

#!/usr/bin/env python3
"""Writes assets/sounds/Button.wav: the click every button of the game makes.

A soft, round tick of about 50 ms: a sine that glides down from 1.9 kHz to 1.1 kHz under a fast
exponential decay, an octave partial for a little brightness, and a faint noise transient for
the "contact". A 1 ms attack and a raised-cosine tail keep it free of pops at both ends. The noise
is seeded, so the file is the same on every run.

Usage: tools/make_button_click.py [OUTPUT]
"""

import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 44100
LENGTH_S = 0.050
PEAK = 0.5  # -6 dBFS: clear over the game, never harsh


def click_samples():
    n = int(RATE * LENGTH_S)
    rng = random.Random(0x1A7C)
    noise_state = 0.0
    phase = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        freq = 1100 + 800 * math.exp(-t / 0.008)
        phase += 2 * math.pi * freq / RATE
        body = math.sin(phase) + 0.25 * math.sin(2 * phase)
        body *= math.exp(-t / 0.011)
        # Low-passed noise, gone after a few milliseconds.
        noise_state += 0.35 * (rng.uniform(-1, 1) - noise_state)
        tick = 0.6 * noise_state * math.exp(-t / 0.0015)
        attack = min(1.0, t / 0.001)
        tail_start = 0.7 * n
        if i < tail_start:
            tail = 1.0
        else:
            tail = 0.5 * (1 + math.cos(math.pi * (i - tail_start) / (n - 1 - tail_start)))
        out.append((body + tick) * attack * tail)
    peak = max(abs(s) for s in out)
    return [s * PEAK / peak for s in out]


def write_sound(name, samples):
    """Writes samples (floats in -1..1) as assets/sounds/NAME.wav, or to the path in argv[1]."""
    default = Path(__file__).resolve().parent.parent / "assets" / "sounds" / f"{name}.wav"
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    target.parent.mkdir(parents=True, exist_ok=True)
    frames = b"".join(struct.pack("<h", round(s * 32767)) for s in samples)
    with wave.open(str(target), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print(f"wrote {target} ({len(frames) // 2} samples, {len(samples) * 1000 / RATE:.0f} ms)")


def main():
    write_sound("Button", click_samples())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes assets/sounds/NoFit.wav: what an item makes when it is dropped where it does nothing.

A soft, low "uh-uh" of about 220 ms: two short muted tones, the second a little lower than the
first, each a sine with a touch of its octave under a gentle rise and a raised-cosine fall. It sits
well below the button click in pitch and level, so it says "not here" without scolding.

Usage: tools/make_no_fit.py [OUTPUT]
"""

import math

from make_button_click import RATE, write_sound

PEAK = 0.3  # about -10 dBFS: quieter than the click
NOTES = [(0.000, 0.090, 330.0), (0.115, 0.105, 262.0)]  # start, length (s), pitch (Hz)


def no_fit_samples():
    n = int(RATE * (NOTES[-1][0] + NOTES[-1][1]))
    out = [0.0] * n
    for start, length, freq in NOTES:
        first = int(start * RATE)
        count = int(length * RATE)
        for i in range(count):
            t = i / RATE
            body = math.sin(2 * math.pi * freq * t) + 0.2 * math.sin(4 * math.pi * freq * t)
            rise = min(1.0, t / 0.008)
            fall = 0.5 * (1 + math.cos(math.pi * i / count))
            out[first + i] += body * rise * fall
    peak = max(abs(s) for s in out)
    return [s * PEAK / peak for s in out]


if __name__ == "__main__":
    write_sound("NoFit", no_fit_samples())

#!/usr/bin/env python3
"""Writes the battle canvas's kill pictures to data/assets/battleUI/.

The kill count pictures "hitDead_1" to "hitDead_7" (a streak of N kills; 7
for seven and more) and the head-shot picture "hitHead_1", looked up by the
canvas HUD by their bare names ("battleUI/hitDead_3"): plain tiles, from pale
to deep red as the streak grows, the head shot gold.
Run from anywhere:
    python3 tools/gen_kill_pictures.py [output-folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_icons import png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "assets", "battleUI")

SIZE = (128, 48)
STREAK = 7
HEAD_SHOT = (220, 180, 40)


def streak_colour(n):
    """Pale red for one kill, deep red for a streak of seven."""
    t = (n - 1) / (STREAK - 1)
    return (240 - int(60 * t), 160 - int(140 * t), 160 - int(140 * t))


os.makedirs(OUT, exist_ok=True)
pictures = [("hitDead_%d.png" % n, streak_colour(n)) for n in range(1, STREAK + 1)] + [("hitHead_1.png", HEAD_SHOT)]
for file, rgb in pictures:
    with open(os.path.join(OUT, file), "wb") as f:
        f.write(png(SIZE[0], SIZE[1], rgb))

#!/usr/bin/env python3
"""Writes the addressed icon pictures to data/assets/Quib/AddressableRes/Icon/.

Each chapter of the hall has a picture and its locked form ("(1)" appended to
the name): a plain tile of the chapter's colour, the locked one in grey.
Run from anywhere:
    python3 tools/gen_icons.py [output-folder]
"""
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "assets", "Quib", "AddressableRes", "Icon")

SIZE = (96, 64)
# Chapter picture (`level_pic` of table level_title) and its colour.
CHAPTERS = [
    ("chapter_1", (84, 120, 60)), ("chapter_2", (150, 120, 70)), ("chapter_3", (70, 110, 150)),
    ("chapter_4", (120, 70, 60)), ("chapter_5", (90, 90, 110)), ("chapter_6", (60, 130, 120)),
    ("chapter_7", (140, 90, 130)), ("chapter_8", (160, 60, 40)),
]


def grey(rgb):
    v = (rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) // 100
    return (v, v, v)


def png(width, height, rgb):
    """A truecolour PNG: the tile with a one-pixel darker border."""
    dark = tuple(c // 2 for c in rgb)
    rows = b""
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            edge = x in (0, width - 1) or y in (0, height - 1)
            row += bytes(dark if edge else rgb)
        rows += bytes(row)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, colour in CHAPTERS:
        for file, rgb in ((name + ".png", colour), (name + "(1).png", grey(colour))):
            with open(os.path.join(OUT, file), "wb") as f:
                f.write(png(SIZE[0], SIZE[1], rgb))

#!/usr/bin/env python3
"""Draws the game's icon (a metro train's front on the line colour) as a PNG of a given size.

Usage: make-icon.py SIZE OUT.png   (standard library only, so any build machine can run it)
"""
import struct
import sys
import zlib


def inside_rounded(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(u, v):
    """The icon's colour at (u, v) in 0..1 from the top-left, drawn from back to front."""
    colour = (16, 20, 24)                                          # night
    if inside_rounded(u, v, 0.18, 0.14, 0.82, 0.80, 0.12):
        colour = (226, 62, 48)                                     # the train's red front
    if inside_rounded(u, v, 0.26, 0.22, 0.74, 0.46, 0.05):
        colour = (178, 224, 246)                                   # windscreen
    for lamp_u in (0.32, 0.68):
        if (u - lamp_u) ** 2 + (v - 0.64) ** 2 <= 0.055 ** 2:
            colour = (255, 236, 170)                               # headlights
    if 0.86 <= v <= 0.90 and 0.08 <= u <= 0.92:
        colour = (150, 156, 162)                                   # rails
    return colour


def png(size):
    samples = 4  # per axis, for smooth edges
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size)
                    for i in range(3):
                        acc[i] += c[i]
            row += bytes(a // (samples * samples) for a in acc)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3 or not sys.argv[1].isdigit():
        sys.exit("usage: make-icon.py SIZE OUT.png")
    with open(sys.argv[2], "wb") as out:
        out.write(png(int(sys.argv[1])))

#!/usr/bin/env python3
"""Draws the placeholder recipe's picture, kodachrome-64.png: a warm sunset over water in
saturated slide-film colours. Our own drawing, made with the standard library only.

    python3 app/assets/make-placeholder-picture.py app/assets/kodachrome-64.png
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 400, 300
HORIZON = 190
SUN = (270, 160, 34)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def pixel(x, y):
    if y < HORIZON:
        colour = mix((32, 74, 140), (236, 150, 70), y / HORIZON)
        distance = math.hypot(x - SUN[0], y - SUN[1])
        if distance < SUN[2]:
            return (252, 214, 120)
        glow = max(0.0, 1 - (distance - SUN[2]) / 120)
        return mix(colour, (246, 190, 100), glow * 0.6)
    depth = (y - HORIZON) / (HEIGHT - HORIZON)
    colour = mix((200, 96, 60), (24, 44, 78), depth)
    # The sun's path on the water: bright bands under it that fade towards the viewer.
    if abs(x - SUN[0]) < 26 * (1 - depth * 0.5) and (y // 4) % 2 == 0:
        return mix(colour, (252, 214, 120), 0.7 * (1 - depth))
    return colour


def png(width, height):
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y))
                    for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(png(WIDTH, HEIGHT))

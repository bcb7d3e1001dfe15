#!/usr/bin/env python3
"""Draws the send-to-Lumaret button icons (16x16.png, 32x32.png, 64x64.png).

Run from this folder after changing the drawing; the PNGs are committed. Only
the standard library is needed: the PNGs are written by hand (RGBA, 8 bit).
"""
import struct
import zlib

BODY = (40, 84, 140, 255)      # printer frame
PLATE = (200, 200, 205, 255)   # build plate
PART = (242, 146, 29, 255)     # the part being sent
CLEAR = (0, 0, 0, 0)


def draw(size):
    """Returns rows of RGBA pixels: a printer frame with a part on its plate
    and an arrow leaving it to the right."""
    s = size / 16.0
    px = [[CLEAR] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                if 0 <= x < size and 0 <= y < size:
                    px[y][x] = colour

    rect(1, 1, 12, 2, BODY)     # top beam
    rect(1, 1, 2, 15, BODY)     # left post
    rect(11, 1, 12, 9, BODY)    # right post (open below for the arrow)
    rect(1, 14, 12, 15, BODY)   # base
    rect(2, 12, 11, 13, PLATE)  # build plate
    rect(4, 7, 9, 12, PART)     # part
    rect(6, 2, 7, 5, BODY)      # nozzle
    rect(9, 10, 14, 11, PART)   # arrow shaft
    for i in range(3):          # arrow head
        rect(13 + i, 8 + i, 14 + i, 13 - i, PART)
    return px


def png(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    for size in (16, 32, 64):
        with open(f"{size}x{size}.png", "wb") as out:
            out.write(png(draw(size)))

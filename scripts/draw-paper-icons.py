#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Draws the paper-size icons of the text table (resources/icons/*.png).

Each icon is 32 x 32 pixels: a sheet drawn to the paper's proportions (length
upright), or a roll for roll paper, and a crossed circle for the entry of the
layouts that support no known paper. Run from the repository root.
"""
import struct
import zlib

SIZE = 32
PAPERS = [  # identifier, length, width (dots at 360 per inch; length 0: roll)
    ("HAGAKI", 2097, 1417), ("A6", 2097, 1488), ("4x6", 2485, 1610), ("A4", 4209, 2976),
    ("A3", 5952, 4209), ("A3N", 6845, 4662), ("R89", 0, 1261), ("R100", 0, 1417),
    ("RA4", 0, 2976), ("RA3N", 0, 4662), ("R5IN", 0, 1800), ("Panoramic", 8418, 2976),
    ("Letter", 3960, 3060), ("5x8", 2880, 1800), ("5x7", 2520, 1800), ("100x150", 2125, 1417),
    ("3.5x5", 1800, 1260), ("4x6NP", 2160, 1440), ("8x10", 3660, 2880), ("11x14", 5040, 3960),
    ("11x17", 6120, 3960), ("BUSINESSCARD1", 1261, 765), ("WALLET", 1218, 765),
]
CLEAR, WHITE, EDGE, SHADE, BAND, RED = (0, 0, 0, 0), (255, 255, 255, 255), (70, 80, 95, 255), \
    (200, 206, 214, 255), (52, 120, 200, 255), (200, 40, 40, 255)


def png(pixels):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def canvas():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def rect(pixels, x0, y0, x1, y1, fill, edge):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            on_edge = x in (x0, x1) or y in (y0, y1)
            pixels[y][x] = edge if on_edge else fill


def sheet(length, width):
    pixels = canvas()
    scale = 28.0 / max(length, width)
    h, w = max(6, round(length * scale)), max(6, round(width * scale))
    x0, y0 = (SIZE - w) // 2, (SIZE - h) // 2
    rect(pixels, x0, y0, x0 + w - 1, y0 + h - 1, WHITE, EDGE)
    for y in range(y0 + 1, y0 + max(2, h // 6)):  # the print band at the top
        for x in range(x0 + 1, x0 + w - 1):
            pixels[y][x] = BAND
    return pixels


def roll(width):
    pixels = canvas()
    w = max(8, round(width * 26.0 / 4662))
    x0 = (SIZE - w) // 2
    rect(pixels, x0, 3, x0 + w - 1, 10, SHADE, EDGE)      # the roll
    rect(pixels, x0, 10, x0 + w - 1, 28, WHITE, EDGE)     # paper coming off it
    for x in range(x0 + 1, x0 + w - 1):
        pixels[6][x] = BAND
    return pixels


def not_supported():
    pixels = canvas()
    for y in range(SIZE):
        for x in range(SIZE):
            d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
            if 11 <= d <= 14 or (d < 12 and abs((x - 15.5) - (y - 15.5)) < 2):
                pixels[y][x] = RED
    return pixels


def main():
    for name, length, width in PAPERS:
        pixels = roll(width) if length == 0 else sheet(length, width)
        with open("resources/icons/paper_%s.png" % name.lower(), "wb") as f:
            f.write(png(pixels))
    with open("resources/icons/unsupported.png", "wb") as f:
        f.write(png(not_supported()))


if __name__ == "__main__":
    main()

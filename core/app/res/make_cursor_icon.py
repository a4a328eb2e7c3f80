#!/usr/bin/env python3
"""Draws the client's window icon (32x32, 32-bit) and its monochrome arrow cursor
(32x32, hot spot at the tip) and writes them as .ico and .cur files.

Usage: make_cursor_icon.py OUT_ICO OUT_CUR
"""
import struct
import sys

SIZE = 32


def bitmap_header(height, bit_count, image_size):
    # BITMAPINFOHEADER; the height covers the image and its AND mask.
    return struct.pack("<IiiHHIIiiII", 40, SIZE, height, 1, bit_count, 0, image_size, 0, 0, 0, 0)


def and_mask_rows(transparent):
    """1-bit rows, bottom row first, each padded to 4 bytes; `transparent(x, y)` sets a bit."""
    out = bytearray()
    for y in reversed(range(SIZE)):
        row = 0
        for x in range(SIZE):
            if transparent(x, y):
                row |= 1 << (SIZE - 1 - x)
        out += row.to_bytes(4, "big")
    return bytes(out)


def icon_pixel(x, y):
    """A dark disc with a bright ring and a V-shaped wing mark; None outside the disc."""
    cx = cy = (SIZE - 1) / 2.0
    r2 = (x - cx) ** 2 + (y - cy) ** 2
    if r2 > 15.5 ** 2:
        return None
    if r2 > 13.0 ** 2:
        return (0x60, 0xC8, 0xF0)            # ring
    wing = abs(abs(x - cx) - (y - 6) * 0.55) < 1.6 and 6 <= y <= 24
    if wing:
        return (0xF0, 0xF0, 0xF0)
    return (0x18, 0x28, 0x50)                # body


def make_icon():
    pixels = bytearray()
    for y in reversed(range(SIZE)):
        for x in range(SIZE):
            p = icon_pixel(x, y)
            if p is None:
                pixels += bytes((0, 0, 0, 0))
            else:
                r, g, b = p
                pixels += bytes((b, g, r, 0xFF))
    mask = and_mask_rows(lambda x, y: icon_pixel(x, y) is None)
    image = bitmap_header(SIZE * 2, 32, len(pixels) + len(mask)) + bytes(pixels) + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def arrow_shape(x, y):
    """0 outside, 1 outline (black), 2 fill (white)."""
    # Head: a right triangle with its tip at the top left, 16 rows high.
    def inside(px, py):
        if 0 <= py <= 15:
            return 0 <= px <= py
        if 16 <= py <= 20:  # tail
            left = 4 + (py - 16) // 2
            return left <= px <= left + 2
        return False

    if inside(x, y):
        border = any(not inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return 1 if border else 2
    return 0


def make_cursor():
    # Monochrome: colour table black, white; XOR image, then the AND mask.
    colors = struct.pack("<II", 0x00000000, 0x00FFFFFF)
    xor_rows = bytearray()
    for y in reversed(range(SIZE)):
        row = 0
        for x in range(SIZE):
            if arrow_shape(x, y) == 2:
                row |= 1 << (SIZE - 1 - x)
        xor_rows += row.to_bytes(4, "big")
    mask = and_mask_rows(lambda x, y: arrow_shape(x, y) == 0)
    image = bitmap_header(SIZE * 2, 1, len(xor_rows) + len(mask)) + colors + bytes(xor_rows) + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    hot_x, hot_y = 0, 0
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(make_icon())
    with open(sys.argv[2], "wb") as f:
        f.write(make_cursor())


if __name__ == "__main__":
    main()

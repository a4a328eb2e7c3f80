#!/usr/bin/env python3
"""Writes the updater's program icon: a 32x32 32-bit icon of a stylised craft."""
import struct
import sys

SIZE = 32


def pixel(x, y):
    # A dark blue field with a light delta wing pointing up.
    cx = SIZE / 2 - 0.5
    if y >= 6 and abs(x - cx) <= (y - 6) * 0.55 and y <= 26:
        return (230, 230, 240, 255)
    return (120, 40, 20, 255)  # BGRA


def main(out):
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        rows.append(b"".join(bytes(pixel(x, y)) for x in range(SIZE)))
    xor = b"".join(rows)
    and_mask = b"\x00" * (SIZE * 4)  # 32 bits a row, all opaque
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(out, "wb") as f:
        f.write(icondir + entry + image)


if __name__ == "__main__":
    main(sys.argv[1])

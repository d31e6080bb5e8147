#!/usr/bin/env python3
"""Draws Lumavant's icon (a sunrise over a dark sea in a rounded frame) as a Windows .ico.

Sizes 16, 32 and 48, 32-bit BGRA with an AND mask, drawn from geometry so the picture is ours.
"""
import math
import struct
import sys


def pixel(x: float, y: float) -> tuple:
    """Colour at a point of the unit square, (b, g, r, a)."""
    dx, dy = x - 0.5, y - 0.5
    r = 0.46
    corner = max(abs(dx) - (0.5 - 0.12), 0) ** 2 + max(abs(dy) - (0.5 - 0.12), 0) ** 2
    if corner > 0.12 ** 2 or abs(dx) > r + 0.04 or abs(dy) > r + 0.04:
        return (0, 0, 0, 0)
    horizon = 0.62
    sun = math.hypot(x - 0.5, y - horizon) < 0.26
    if y < horizon:
        if sun:
            return (40, 200, 255, 255)
        t = y / horizon
        return (int(120 + 100 * t), int(40 + 60 * t), int(60 + 80 * t), 255)
    wave = math.sin(x * 18 + y * 40) > 0.6 and abs(x - 0.5) < 0.3
    if wave:
        return (60, 170, 240, 255)
    return (110, 50, 20, 255)


def image(size: int) -> bytes:
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = b""
        for x in range(size):
            samples = [pixel((x + (i + 0.5) / 3) / size, (y + (j + 0.5) / 3) / size)
                       for i in range(3) for j in range(3)]
            row += bytes(int(sum(s[k] for s in samples) / 9) for k in range(4))
        rows.append(row)
    xor = b"".join(rows)
    mask_stride = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_stride * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    return header + xor + mask


def main() -> None:
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main()

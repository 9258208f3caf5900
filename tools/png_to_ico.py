#!/usr/bin/env python3
"""png_to_ico.py OUT.ico A.png B.png ...: packs PNG pictures (square, at most 256 pixels a side)
into one Windows icon file, each stored as PNG (which Windows reads from Vista on)."""
import struct
import sys


def png_side(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    if width != height or width > 256:
        raise ValueError(f"{width}x{height}: an icon is square, at most 256 a side")
    return width


def main(out, pngs):
    pictures = []
    for path in pngs:
        with open(path, "rb") as f:
            data = f.read()
        pictures.append((png_side(data), data))
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries = b""
    for side, data in pictures:
        # A side of 256 is written as 0.
        entries += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + b"".join(data for _, data in pictures))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])

#!/usr/bin/env python3
"""ppm_to_png.py IN.ppm OUT.png: a binary PPM (P6, maxval 255) as an 8-bit RGB PNG.

Needs only the standard library (zlib), so the screenshot script adds no package."""
import struct
import sys
import zlib


def read_token(data, pos):
    while True:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while pos < len(data) and not data[pos:pos + 1].isspace():
            pos += 1
        return data[start:pos], pos


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, pos = read_token(data, 0)
    width, pos = read_token(data, pos)
    height, pos = read_token(data, pos)
    maxval, pos = read_token(data, pos)
    width, height = int(width), int(height)
    if magic != b"P6" or int(maxval) != 255:
        raise ValueError(f"{path}: not a binary PPM with maxval 255")
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError(f"{path}: pixel data cut short")
    return width, height, pixels


def chunk(kind, body):
    crc = zlib.crc32(kind + body) & 0xFFFFFFFF
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)


def write_png(path, width, height, pixels):
    stride = width * 3
    # Filter type 0 (none) before each row.
    raw = b"".join(b"\0" + pixels[y * stride:(y + 1) * stride] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: ppm_to_png.py IN.ppm OUT.png")
    width, height, pixels = read_ppm(sys.argv[1])
    write_png(sys.argv[2], width, height, pixels)


if __name__ == "__main__":
    main()

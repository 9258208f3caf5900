#!/usr/bin/env python3
"""compare_screens.py LINUX.ppm WINDOWS.ppm: two pictures of the live menu, taken from the
screen a moment after each game started. The menu moves (the title's squares, the clear colour's
pulse), so the pictures are held to a share of pixels alike rather than to every byte: the same
size, and at least MIN_ALIKE of the pixels within TOLERANCE in each channel."""
import sys

MIN_ALIKE = 0.90
TOLERANCE = 8


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at : at + 1].isspace():
            at += 1
        if data[at : at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1 : at + 1 + width * height * 3]


def main(linux, windows):
    a, b = read_ppm(linux), read_ppm(windows)
    if a[:2] != b[:2]:
        print(f"sizes differ: {a[0]}x{a[1]} on Linux, {b[0]}x{b[1]} on Windows")
        return 1
    pixels, alike = a[0] * a[1], 0
    x, y = a[2], b[2]
    for i in range(0, pixels * 3, 3):
        if (abs(x[i] - y[i]) <= TOLERANCE and abs(x[i + 1] - y[i + 1]) <= TOLERANCE
                and abs(x[i + 2] - y[i + 2]) <= TOLERANCE):
            alike += 1
    share = alike / pixels
    print(f"{a[0]}x{a[1]}, {share:.1%} of the pixels alike")
    return 0 if share >= MIN_ALIKE else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))

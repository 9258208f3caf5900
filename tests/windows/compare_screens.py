#!/usr/bin/env python3
"""compare_screens.py LINUX.ppm WINDOWS.ppm: two pictures of the live main menu at 640 x 480,
taken from the screen a moment after each game started. Behind the menu the squares drift and
the colour pulses, so only what stands still is compared: the title panel and the three
buttons, of which at least MIN_ALIKE of the pixels must be within TOLERANCE in each channel."""
import sys

MIN_ALIKE = 0.97
TOLERANCE = 8
# (left, top, right, bottom), pixels from the top-left corner, inside each shape's border.
STILL_PARTS = [(150, 66, 490, 220), (204, 250, 434, 294), (204, 314, 434, 358),
               (204, 378, 434, 422)]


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
    width, x, y = a[0], a[2], b[2]
    pixels = alike = 0
    for left, top, right, bottom in STILL_PARTS:
        for row in range(top, bottom):
            for i in range((row * width + left) * 3, (row * width + right) * 3, 3):
                pixels += 1
                if all(abs(x[i + c] - y[i + c]) <= TOLERANCE for c in range(3)):
                    alike += 1
    share = alike / pixels
    print(f"{a[0]}x{a[1]}, {share:.1%} of the title's and the buttons' pixels alike")
    return 0 if share >= MIN_ALIKE else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))

#!/usr/bin/env python3
"""Writes a random but valid ironflag-replay script from a seed.

    scripts/soak_script.py SEED [--gallery | --editor] [--seconds S] [--dumps FOLDER] > run.script

The same seed always gives the same script. Game scripts spend most of their virtual time in
play (arrows held, shots fired), and between stretches of play they pause, click and type over
the menus, press the function keys (F1, F5 restart, F6 next stage, F11 full screen), move and
press both buttons inside and outside the window, and resize it (tiny, portrait, huge, zero
height). The first quarter of every script goes through each extreme window size once, so the
memory those sizes need is already taken when the soak's warm-up ends. Gallery scripts weigh
mouse work and typing over the keys of play. Editor scripts paint strokes on the map, pick
tiles and stages, mirror, undo, and save and open levels under a few names (one in a folder
that is not there); they aim at the side panel's widgets by name and never at Play, which would
start a game of its own.

With --dumps, a state dump every few virtual seconds goes to FOLDER/dumpN.json, so a runner can
tell which screens a run went through, and FOLDER/warmup.json marks the end of the warm-up.
"""

import argparse
import random
import sys

WINDOW = (640, 480)  # the client size the programs open with
# The extreme sizes, every one taken during warm-up; later resizes stay within them.
EXTREME_SIZES = [(1, 1), (8, 6), (200, 900), (1600, 1200), (640, 0), (0, 480), (0, 0), (2000, 300)]
MAX_SIDE = (1600, 1200)
GAME_KEYS = ["LEFT", "UP", "RIGHT", "DOWN"]
# The editor's side panel in its 640 x 480 layout, from the window's top-left corner. The panel
# stands at the window's right edge with its rows from the top, so a point keeps its distance
# from the right edge and from the top in any window size.
EDITOR_SIDE_WIDTH = 300
EDITOR_TILES = [(374, 60), (422, 60), (470, 60), (538, 60)]
EDITOR_STAGES = [(397, 128), (489, 128), (581, 128)]
EDITOR_MIRROR, EDITOR_UNDO, EDITOR_FILE = (363, 179), (516, 180), (500, 206)
EDITOR_NEW, EDITOR_OPEN, EDITOR_SAVE = (386, 232), (456, 232), (526, 232)
EDITOR_NAMES = ["soak-a.bmp", "soak-b.bmp", "missing/soak.bmp", "soak a.bmp", ""]
COMMAND_KEYS = ["SPACE", "ESCAPE", "F5", "F6", "F11", "F1", "RETURN"]
EDIT_KEYS = ["LEFT", "RIGHT", "HOME", "END", "BACK", "DELETE", "TAB", "RETURN", "ESCAPE", "UP",
             "DOWN"]


class Script:
    def __init__(self, rng, target, dumps):
        self.rng = rng
        self.target = target
        self.gallery = target == "gallery"
        self.editor = target == "editor"
        self.dumps = dumps
        self.lines = []
        self.virtual_ms = 0
        self.step = 10
        self.size = WINDOW
        self.held = set()
        self.buttons = set()
        self.next_dump_ms = 0
        self.dump_count = 0

    # -- output ------------------------------------------------------------------------------
    def emit(self, line):
        self.lines.append(line)

    def advance(self, ms):
        """Lets ms of virtual time pass, as run or pass commands, with the dumps due."""
        while ms > 0:
            chunk = ms
            if self.dumps is not None:
                chunk = min(chunk, max(self.next_dump_ms - self.virtual_ms, 1))
            if self.rng.random() < 0.5:
                passes = max(1, chunk // self.step)
                self.emit(f"pass {passes}")
                spent = passes * self.step
            else:
                self.emit(f"run {chunk}")
                spent = -(-chunk // self.step) * self.step  # whole passes, rounded up
            self.virtual_ms += spent
            ms -= spent
            if self.dumps is not None and self.virtual_ms >= self.next_dump_ms:
                self.emit(f"dump {self.dumps}/dump{self.dump_count}.json")
                self.dump_count += 1
                self.next_dump_ms = self.virtual_ms + self.rng.randint(2000, 6000)

    # -- input -------------------------------------------------------------------------------
    def point(self, outside=0.15):
        """A client point, sometimes outside the window (negative or past its edges)."""
        w, h = self.size
        if self.rng.random() < outside:
            return (self.rng.randint(-3000, w + 3000), self.rng.randint(-3000, h + 3000))
        if self.rng.random() < 0.6:  # the middle, where the menus' panels stand
            return (self.rng.randint(w // 4, max(w // 4, 3 * w // 4)),
                    self.rng.randint(h // 4, max(h // 4, 3 * h // 4)))
        return (self.rng.randint(0, max(w - 1, 0)), self.rng.randint(0, max(h - 1, 0)))

    def key_down(self, key):
        if key in self.held and self.rng.random() < 0.8:
            self.emit(f"keyrepeat {key}")
        else:
            self.emit(f"keydown {key}")
            self.held.add(key)

    def key_up(self, key):
        self.emit(f"keyup {key}")
        self.held.discard(key)

    def tap(self, key):
        self.emit(f"keydown {key}")
        self.advance(self.step * self.rng.randint(1, 4))
        self.key_up(key)

    def release_some(self, chance):
        for key in sorted(self.held):
            if self.rng.random() < chance:
                self.key_up(key)

    def click(self, button=None):
        button = button or self.rng.choice(["left", "left", "left", "right"])
        x, y = self.point()
        self.emit(f"mousemove {x} {y}")
        self.emit(f"mousedown {button} {x} {y}")
        if self.rng.random() < 0.5:
            self.advance(self.step * self.rng.randint(1, 10))
        if self.rng.random() < 0.3:  # a drag, perhaps out of the window
            x, y = self.point(outside=0.4)
            self.emit(f"mousemove {x} {y}")
        if self.rng.random() < 0.95:  # now and then a press is never released
            self.emit(f"mouseup {button} {x} {y}")

    def type_text(self):
        if self.rng.random() < 0.5:
            length = self.rng.randint(1, 40)
            text = "".join(chr(self.rng.randint(32, 126)) for _ in range(length))
            self.emit(f"type {text}")
        else:
            for _ in range(self.rng.randint(1, 8)):
                self.emit(f"char {self.rng.randint(0, 255)}")

    def resize(self, size=None):
        if size is None:
            if self.rng.random() < 0.3:
                size = self.rng.choice(EXTREME_SIZES)
            else:
                size = (self.rng.randint(0, MAX_SIDE[0]), self.rng.randint(0, MAX_SIDE[1]))
        self.size = size
        self.emit(f"resize {size[0]} {size[1]}")

    # -- the editor ----------------------------------------------------------------------------
    def side_point(self, point):
        x, y = point
        return (x + self.size[0] - 640, y)

    def click_at(self, point, button="left"):
        x, y = point
        self.emit(f"mousemove {x} {y}")
        self.emit(f"mousedown {button} {x} {y}")
        self.advance(self.step * self.rng.randint(1, 3))
        self.emit(f"mouseup {button} {x} {y}")

    def map_point(self):
        """A point over the map panel, left of the side panel."""
        w, h = self.size
        return (self.rng.randint(0, max(w - EDITOR_SIDE_WIDTH - 1, 0)),
                self.rng.randint(0, max(h - 1, 0)))

    def stroke(self):
        button = "left" if self.rng.random() < 0.8 else "right"
        x, y = self.map_point()
        self.emit(f"mousemove {x} {y}")
        self.emit(f"mousedown {button} {x} {y}")
        for _ in range(self.rng.randint(0, 12)):
            x, y = self.map_point() if self.rng.random() < 0.2 else (
                x + self.rng.randint(-30, 30), y + self.rng.randint(-30, 30))
            self.emit(f"mousemove {x} {y}")
            self.advance(self.step * self.rng.randint(1, 3))
        if self.rng.random() < 0.97:
            self.emit(f"mouseup {button} {x} {y}")

    def name_file(self):
        self.click_at(self.side_point(EDITOR_FILE))
        self.tap("END")
        for _ in range(self.rng.randint(0, 24)):
            self.tap("BACK")
        name = self.rng.choice(EDITOR_NAMES)
        if name:
            self.emit(f"type {name}")

    def editing(self, ms):
        """Strokes, tiles, stages, mirror, undo, and the file's name, Save, Open and New."""
        end = self.virtual_ms + ms
        while self.virtual_ms < end:
            roll = self.rng.random()
            if roll < 0.4:
                self.stroke()
            elif roll < 0.5:
                self.click_at(self.side_point(self.rng.choice(EDITOR_TILES)))
            elif roll < 0.58:
                self.click_at(self.side_point(self.rng.choice(EDITOR_STAGES)))
            elif roll < 0.68:
                for _ in range(self.rng.randint(1, 5)):
                    self.click_at(self.side_point(EDITOR_UNDO))
            elif roll < 0.72:
                self.click_at(self.side_point(EDITOR_MIRROR))
            elif roll < 0.8:
                self.name_file()
            elif roll < 0.88:
                self.click_at(self.side_point(EDITOR_SAVE))
            elif roll < 0.94:
                self.click_at(self.side_point(EDITOR_OPEN))
            elif roll < 0.96:
                self.click_at(self.side_point(EDITOR_NEW))
            else:
                self.type_text()
            self.advance(self.rng.choice([10, 20, 50, 200, 500]))

    # -- stretches of a run ------------------------------------------------------------------
    def play(self, ms):
        """Steering and firing: most of a game script's time."""
        end = self.virtual_ms + ms
        while self.virtual_ms < end:
            roll = self.rng.random()
            if roll < 0.45:
                self.release_some(0.6)
                self.key_down(self.rng.choice(GAME_KEYS))
            elif roll < 0.7:
                self.tap("SPACE")
            elif roll < 0.8:
                self.key_down(self.rng.choice(GAME_KEYS + ["SPACE"]))  # an auto-repeat
            elif roll < 0.85:
                x, y = self.point()
                self.emit(f"mousemove {x} {y}")
            elif roll < 0.88:
                self.type_text()
            elif roll < 0.9:
                self.tap("F6")  # on through the stages to the level's end
            self.advance(self.rng.choice([10, 30, 100, 300, 700, 1500]))
        self.release_some(0.7)

    def menus(self, ms):
        """Over the menus: moves, clicks, typing and the keys that open and close screens."""
        end = self.virtual_ms + ms
        if self.rng.random() < 0.7:
            self.tap("ESCAPE")  # a game in play pauses and shows the pause menu
        while self.virtual_ms < end:
            roll = self.rng.random()
            if roll < 0.35:
                x, y = self.point()
                self.emit(f"mousemove {x} {y}")
            elif roll < 0.65:
                self.click()
            elif roll < 0.75:
                self.type_text()
            elif roll < 0.9:
                self.tap(self.rng.choice(EDIT_KEYS))
            else:
                self.tap(self.rng.choice(COMMAND_KEYS))
            self.advance(self.rng.choice([10, 20, 50, 200, 500]))

    def chaos(self):
        """One odd event: a resize, a function key, a key released that was never pressed."""
        roll = self.rng.random()
        if roll < 0.35:
            self.resize()
        elif roll < 0.55:
            self.tap(self.rng.choice(["F1", "F6", "F11", "F5"]))
        elif roll < 0.65:
            self.emit(f"keyup {self.rng.choice(GAME_KEYS + COMMAND_KEYS)}")
        elif roll < 0.75:
            self.emit(f"keydown {self.rng.randint(0, 0xFFFF)}")
            self.emit(f"keyup {self.rng.randint(0, 0xFFFF)}")
        elif roll < 0.85:
            button = self.rng.choice(["left", "right"])
            x, y = self.point(outside=1.0)
            self.emit(f"mouseup {button} {x} {y}")
        else:
            self.step = self.rng.choice([1, 5, 10, 10, 16, 33, 100, 250, 1000])
            self.emit(f"step {self.step}")
            self.advance(self.step * self.rng.randint(1, 5))
            self.emit("step 10")
            self.step = 10
        self.advance(self.step * self.rng.randint(1, 20))

    # -- whole scripts -----------------------------------------------------------------------
    def warm_up(self, ms):
        """The opening quarter: every extreme size once, among ordinary play and menus."""
        sizes = EXTREME_SIZES + [MAX_SIDE]
        self.rng.shuffle(sizes)
        share = ms // (len(sizes) + 1)
        if self.target == "game":
            self.tap("F5")  # into play
        for size in sizes:
            self.resize(size)
            self.stretch(share)
        self.resize(WINDOW)
        if self.dumps is not None:
            self.advance(self.step)
            self.emit(f"dump {self.dumps}/warmup.json")  # tells a runner that warm-up is over

    def stretch(self, ms):
        roll = self.rng.random()
        if self.editor:
            if roll < 0.9:
                self.editing(ms)
            else:
                self.chaos()
        elif self.gallery:
            if roll < 0.7:
                self.menus(ms)
            elif roll < 0.9:
                self.play(ms // 3)
            else:
                self.chaos()
        elif roll < 0.7:
            if self.rng.random() < 0.4:
                self.tap("F5")  # from any screen back into play
            self.play(ms)
        elif roll < 0.88:
            self.menus(ms // 3)
        else:
            self.chaos()

    def write(self, seconds):
        total = seconds * 1000
        self.emit(f"# soak script: {self.target}, {seconds} virtual seconds")
        self.warm_up(total // 4)
        while self.virtual_ms < total:
            self.stretch(self.rng.randint(500, 8000))
        if self.dumps is not None:
            self.next_dump_ms = self.virtual_ms
            self.advance(self.step)
        if self.rng.random() < 0.2:
            self.emit("close")
            self.advance(self.step)
        return "\n".join(self.lines) + "\n"


TARGETS = ("game", "gallery", "editor")


def generate(seed, target="game", seconds=180, dumps=None):
    assert target in TARGETS, target
    rng = random.Random(f"{target}:{seed}")
    return Script(rng, target, dumps).write(seconds)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("seed", type=int)
    which = parser.add_mutually_exclusive_group()
    which.add_argument("--gallery", action="store_true", help="a script for the toolkit gallery")
    which.add_argument("--editor", action="store_true", help="a script for the level editor")
    parser.add_argument("--seconds", type=int, default=180, help="virtual seconds (default 180)")
    parser.add_argument("--dumps", help="folder for a state dump every few virtual seconds")
    args = parser.parse_args()
    if args.seconds < 1:
        parser.error("--seconds must be at least 1")
    target = "gallery" if args.gallery else "editor" if args.editor else "game"
    sys.stdout.write(generate(args.seed, target, args.seconds, args.dumps))


if __name__ == "__main__":
    main()

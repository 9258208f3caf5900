#!/usr/bin/env python3
"""compare_runs.py LINUX_FOLDER WINDOWS_FOLDER: the files two runs of one script wrote. Every
dump must be in both, with the same hash and the same state; every screenshot byte for byte the
same. The sound's own keys may differ: Wine has no OpenAL32.dll, so the Windows run is silent
(no sources, music never queued); and the editor's file lives in each system's levels folder. Prints one line per difference; exits 1 when there is one."""
import json
import os
import sys

# What a run without a sound device reports differently; nothing else may differ.
SOUND_KEYS = {"audioSources", "music"}


def without_sound(dump):
    dump = {k: v for k, v in dump.items() if k not in SOUND_KEYS}
    # The editor's file: the same name in each system's levels folder.
    if "editor" in dump:
        dump["editor"] = {k: v for k, v in dump["editor"].items() if k != "path"}
    if "sounds" in dump:
        dump["sounds"] = [{k: v for k, v in s.items() if k != "source"} for s in dump["sounds"]]
    return dump


def compare(linux, windows):
    problems = []
    dumps = shots = 0
    for name in sorted(os.listdir(linux)):
        if not name.endswith((".json", ".ppm")):
            continue
        ours, theirs = os.path.join(linux, name), os.path.join(windows, name)
        if not os.path.exists(theirs):
            problems.append(f"{name}: not written on Windows")
            continue
        if name.endswith(".ppm"):
            shots += 1
            with open(ours, "rb") as a, open(theirs, "rb") as b:
                if a.read() != b.read():
                    problems.append(f"{name}: the screenshots differ")
            continue
        dumps += 1
        with open(ours) as a, open(theirs) as b:
            x, y = json.load(a), json.load(b)
        if x.get("hash") != y.get("hash"):
            problems.append(f"{name}: hash {x.get('hash')} on Linux, {y.get('hash')} on Windows")
        x, y = without_sound(x), without_sound(y)
        for key in sorted(set(x) | set(y)):
            if x.get(key) != y.get(key):
                problems.append(f"{name}: '{key}' differs")
    return dumps, shots, problems


def main():
    dumps, shots, problems = compare(sys.argv[1], sys.argv[2])
    for line in problems:
        print(line)
    if dumps == 0:
        print("no dumps to compare")
        return 1
    print(f"{dumps} dumps, {shots} screenshots compared, {len(problems)} differences")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

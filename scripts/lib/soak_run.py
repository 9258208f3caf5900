#!/usr/bin/env python3
"""Runs generated ironflag-replay scripts back to back, each with its own seed, and checks each
run: no crash, no sanitizer or leak report, exit status 0, every state dump it wrote readable,
and resident memory not growing after warm-up. Used by scripts/soak (long runs) and by CTest (a few short seeds).

Resident memory is read from /proc/PID/status (VmRSS): every 50 ms of wall time during warm-up
(the first quarter of a script's virtual time, in which the script takes every window size it
later uses; the script's warmup.json dump ends it), and after it each time the run writes one of
its state dumps, i.e. every 2-6 virtual seconds. A run fails when its resident memory at the
last dump exceeds the highest value seen during warm-up by more than RSS_GROWTH_LIMIT_KIB.

On a failure the script is kept (KEEP/soak-TARGET-SEED.script) and the command that replays it
is printed.
"""

import argparse
import json
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import soak_script  # noqa: E402

RSS_GROWTH_LIMIT_KIB = 16 * 1024
# The programs a soak drives, each in turn with the same seed.
DEFAULT_TARGETS = "game,gallery,editor"
TARGET_OPTIONS = {"game": [], "gallery": ["--gallery"], "editor": ["--editor"]}
LEAK_CHECK_CRASH = "LeakSanitizer has encountered a fatal error"
SANITIZER_REPORT = re.compile(
    r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: UndefinedBehaviorSanitizer")


def start_xvfb():
    """A private display for the whole soak: (process, DISPLAY value)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-r", "-nolisten",
         "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        stdin=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()  # Xvfb names its display once it accepts clients
    if not number:
        xvfb.wait()
        raise SystemExit("soak: Xvfb did not start")
    return xvfb, ":" + number


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return None


def read_dump(path):
    try:
        return json.loads(path.read_text())
    except (OSError, ValueError):
        return None


class Result:
    def __init__(self, target, seed):
        self.target, self.seed = target, seed
        self.problems = []
        self.passes = 0
        self.virtual_ms = 0
        self.rss = []  # (virtual ms, KiB) at the dumps
        self.warm_peak = None  # KiB, the highest reading during warm-up
        self.screens = set()
        self.ended_early = False
        self.leak_check_crashed = False
        self.notes = []


def run_script(args, target, seed, display, folder, script):
    """One run of the script in folder; what it did and what went wrong."""
    result = Result(target, seed)
    command = [args.replay] + TARGET_OPTIONS[target] + [str(script)]
    # The editor saves and opens levels in a folder of the run's own.
    env = dict(os.environ, DISPLAY=display, ALSOFT_DRIVERS="null",
               XDG_DATA_HOME=str(folder / "data"), XDG_CONFIG_HOME=str(folder / "config"))
    # A small quarantine: the default 256 MiB fills with freed frame buffers and reads as growth.
    env["ASAN_OPTIONS"] = "detect_leaks=1:quarantine_size_mb=8:" + env.get("ASAN_OPTIONS", "")
    if args.suppressions:
        env["LSAN_OPTIONS"] = f"suppressions={args.suppressions}:print_suppressions=0"
    with open(folder / "stdout.txt", "wb") as out, open(folder / "stderr.txt", "wb") as err:
        process = subprocess.Popen(command, cwd=folder, env=env, stdout=out, stderr=err,
                                   stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + args.seconds * 20 + 120
        samples = {}  # dump index -> KiB when it appeared
        while process.poll() is None:
            next_index = len(samples)
            if result.warm_peak is None or not (folder / "warmup.json").exists():
                kib = resident_kib(process.pid)
                if kib is not None:
                    result.warm_peak = max(result.warm_peak or 0, kib)
            if (folder / f"dump{next_index}.json").exists():
                kib = resident_kib(process.pid)
                if kib is not None:
                    samples[next_index] = kib
            if time.monotonic() > deadline:
                process.kill()
                process.wait()
                result.problems.append(f"still running after {args.seconds * 20 + 120} s")
                break
            time.sleep(0.05)
    status = process.returncode
    if status != 0 and not result.problems:
        name = signal.Signals(-status).name if status < 0 else f"status {status}"
        result.problems.append(f"exit {name}")
    stderr = (folder / "stderr.txt").read_text(errors="replace")
    if SANITIZER_REPORT.search(stderr):
        result.problems.append("sanitizer report")
    result.ended_early = "main loop ended before line" in stderr
    result.leak_check_crashed = LEAK_CHECK_CRASH in stderr and not SANITIZER_REPORT.search(stderr)

    # Every dump the run wrote is read: one that cannot be is a failure, not a run unchecked.
    written = sorted(folder.glob("dump*.json"), key=lambda path: int(path.stem[4:] or 0))
    unreadable = [path.name for path in written if read_dump(path) is None]
    if (folder / "warmup.json").exists() and read_dump(folder / "warmup.json") is None:
        unreadable.append("warmup.json")
    if unreadable:
        result.problems.append("unreadable dumps: " + ", ".join(unreadable))
    for index in range(len(written)):
        dump = read_dump(folder / f"dump{index}.json")
        if dump is None:
            continue
        result.passes = max(result.passes, dump.get("passes", 0))
        result.virtual_ms = max(result.virtual_ms, dump.get("timeMs", 0))
        result.screens.add((dump.get("screen"), dump.get("playState")))
        if index in samples:
            result.rss.append((dump.get("timeMs", 0), samples[index]))
    warm_ended = read_dump(folder / "warmup.json")
    check_growth(result, warm_ended["timeMs"] if warm_ended else None)
    return result


def run_one(args, target, seed, display, work):
    """Runs the seed's script; keeps it when the run failed. A run whose only fault is that the
    leak check's own tracer crashed (a fault of the sanitizer runtime under load, not of the
    program) is run once more, and the second run decides."""
    if args.script:
        script_text = pathlib.Path(args.script).read_text()
    else:
        script_text = soak_script.generate(seed, target, args.seconds, dumps=".")
    for attempt in (1, 2):
        folder = work / f"{target}-{seed}-{attempt}"
        folder.mkdir()
        script = folder / "run.script"
        script.write_text(script_text)
        result = run_script(args, target, seed, display, folder, script)
        only_tracer = result.leak_check_crashed and \
            all(problem.startswith("exit") for problem in result.problems)
        if attempt == 2:
            result.notes.append("run twice: the first leak check's tracer crashed")
        if attempt == 2 or not only_tracer:
            break
        shutil.rmtree(folder)
    if result.problems:
        keep = pathlib.Path(args.keep)
        keep.mkdir(parents=True, exist_ok=True)
        kept = keep / f"soak-{target}-{seed}.script"
        shutil.copyfile(script, kept)
        shutil.copyfile(folder / "stderr.txt", keep / f"soak-{target}-{seed}.stderr")
        result.kept = kept
    else:
        shutil.rmtree(folder)
    return result


def check_growth(result, warm_end_ms):
    if warm_end_ms is None or result.warm_peak is None:
        return
    later = [kib for ms, kib in result.rss if ms > warm_end_ms]
    if not later:
        return
    growth = later[-1] - result.warm_peak
    if growth > RSS_GROWTH_LIMIT_KIB:
        result.problems.append(
            f"resident memory grew {growth // 1024} MiB after warm-up "
            f"({result.warm_peak // 1024} -> {later[-1] // 1024} MiB)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--replay", required=True, help="the ironflag-replay executable")
    parser.add_argument("--minutes", type=float, help="run scripts until this much wall time")
    parser.add_argument("--seeds", type=int, help="or run this many seeds per target")
    parser.add_argument("--first-seed", type=int, default=None,
                        help="first seed (default: from the clock)")
    parser.add_argument("--seconds", type=int, default=60, help="virtual seconds per script")
    parser.add_argument("--targets", default=DEFAULT_TARGETS, help="game,gallery,editor")
    parser.add_argument("--keep", default="soak-failures", help="folder for failing scripts")
    parser.add_argument("--suppressions", help="LeakSanitizer suppressions file")
    parser.add_argument("--script", help="run this script (one a target) instead of generating")
    args = parser.parse_args()
    args.replay = str(pathlib.Path(args.replay).resolve())
    args.keep = str(pathlib.Path(args.keep).resolve())
    if args.script:
        args.script = str(pathlib.Path(args.script).resolve())
        args.seeds = 1
    if args.suppressions:
        args.suppressions = str(pathlib.Path(args.suppressions).resolve())
    targets = [t for t in args.targets.split(",") if t]
    seed = args.first_seed if args.first_seed is not None else int(time.time()) % 1000000 * 100

    xvfb, display = start_xvfb()
    work = pathlib.Path(tempfile.mkdtemp(prefix="ironflag-soak-"))
    started = time.monotonic()
    results, failed = [], []
    try:
        while True:
            if args.seeds is not None and len(results) >= args.seeds * len(targets):
                break
            if args.minutes is not None and time.monotonic() - started >= args.minutes * 60:
                break
            target = targets[len(results) % len(targets)]
            result = run_one(args, target, seed, display, work)
            results.append(result)
            peak = f"{result.warm_peak // 1024}" if result.warm_peak else "?"
            rss = f"{result.rss[0][1] // 1024}, warm-up peak {peak}, end " \
                f"{result.rss[-1][1] // 1024} MiB" if result.rss else "no samples"
            verdict = "FAILED: " + "; ".join(result.problems) if result.problems else "ok"
            early = ", ended early" if result.ended_early else ""
            early += "".join(f" ({note})" for note in result.notes)
            print(f"soak: {target} seed {seed}: {result.passes} passes, "
                  f"{result.virtual_ms / 1000:.0f} virtual s, rss {rss}{early}: {verdict}",
                  flush=True)
            if result.problems:
                failed.append(result)
                flag = "".join(option + " " for option in TARGET_OPTIONS[target])
                print(f"      replay it: (cd {pathlib.Path(args.replay).parent} && "
                      f"./{pathlib.Path(args.replay).name} {flag}{result.kept})", flush=True)
            if target == targets[-1]:
                seed += 1
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)

    wall = (time.monotonic() - started) / 60
    passes = sum(r.passes for r in results)
    virtual = sum(r.virtual_ms for r in results) / 60000
    starts = [r.rss[0][1] for r in results if r.rss]
    ends = [r.rss[-1][1] for r in results if r.rss]
    print(f"soak: {len(results)} scripts, {passes} passes, {virtual:.1f} virtual minutes, "
          f"{wall:.1f} wall minutes, {len(failed)} failed")
    if starts:
        print(f"soak: resident memory at the first sample {min(starts) // 1024}-"
              f"{max(starts) // 1024} MiB, at the last {min(ends) // 1024}-{max(ends) // 1024} MiB")
    for result in failed:
        print(f"soak: FAILED {result.target} seed {result.seed}: {'; '.join(result.problems)} "
              f"(script kept as {result.kept})")
    screens = set().union(*(r.screens for r in results)) if results else set()
    print("soak: (screen, play state) seen in dumps: " +
          " ".join(f"({s},{p})" for s, p in sorted(screens, key=str)))
    return 1 if failed or not results else 0


if __name__ == "__main__":
    sys.exit(main())

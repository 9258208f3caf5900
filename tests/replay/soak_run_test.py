#!/usr/bin/env python3
"""The soak runner's verdicts, against stand-in programs that misbehave in known ways: a crash,
a sanitizer report with status 0, the leak check's tracer crashing once or every time, a state
dump cut short."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

RUNNER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "lib" / "soak_run.py"

# name, shell body of the stand-in, whether the soak passes, what its output must hold
CASES = [
    ("clean", "exit 0", True, "1 scripts"),
    ("crash", "kill -SEGV $$", False, "exit SIGSEGV"),
    ("report with status 0",
     "echo '==1==ERROR: AddressSanitizer: heap-use-after-free' >&2; exit 0", False,
     "sanitizer report"),
    ("status 1", "exit 1", False, "exit status 1"),
    ("tracer crashes once",
     "if [ ! -e \"$0.ran\" ]; then : > \"$0.ran\";"
     " echo '==1==LeakSanitizer has encountered a fatal error.' >&2; exit 1; fi; exit 0",
     True, "run twice"),
    ("a dump cut short", "printf '{\"passes\": 3' > dump0.json; exit 0", False,
     "unreadable dumps: dump0.json"),
    ("tracer crashes every time",
     "echo '==1==LeakSanitizer has encountered a fatal error.' >&2; exit 1", False,
     "exit status 1"),
]


class SoakVerdicts(unittest.TestCase):
    def test_cases(self):
        for name, body, passes, shown in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                program = pathlib.Path(folder) / "stand-in"
                program.write_text(f"#!/bin/sh\n{body}\n")
                program.chmod(0o755)
                keep = pathlib.Path(folder) / "kept"
                run = subprocess.run(
                    [sys.executable, str(RUNNER), "--replay", str(program), "--seeds", "1",
                     "--seconds", "2", "--targets", "game", "--first-seed", "7",
                     "--keep", str(keep)], capture_output=True, text=True, timeout=600)
                self.assertEqual(run.returncode == 0, passes, run.stdout + run.stderr)
                self.assertIn(shown, run.stdout)
                kept = keep / "soak-game-7.script"
                self.assertEqual(kept.exists(), not passes)
                if not passes:
                    self.assertIn("FAILED game seed 7", run.stdout)
                    self.assertIn(str(kept), run.stdout)


if __name__ == "__main__":
    unittest.main()

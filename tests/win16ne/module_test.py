#!/usr/bin/env python3
"""Checks the 16-bit installer's module facts with nehdr, our reader of the
NE header: module name, description, Windows version, protected mode, local
heap and stack, the exported procedures by ordinal, and the size of the
program without its package. `file` must take it for a Windows 3.x NE
executable.

    module_test.py NEHDR PROGRAM INSTALLER

Exit status 0 passed, 1 failed.
"""

import shutil
import subprocess
import sys
from pathlib import Path

EXPECTED = {
    "module": "INS",
    "description": "Windows Application",
    "windows": "3.0",
    "target": "windows",
    "protected-mode-only": "yes",
    "library": "no",
    # Every copy that runs gets its own data segment.
    "dgroup": "multiple",
    "heap": "2048",
    "stack": "8192",
}
EXPORTS = ["1 INSPMWNDPROC", "2 MAINWNDPROC", "3 ZWINHLPDEFFILTER", "4 ZWININPUTDLGPROC",
           "5 ZWINGAUGEDLGPROC", "6 METERWNDPROC"]
# The program without its package is to fit in 64 KB.
SIZE_GOAL = 64 * 1024


def facts(nehdr, path):
    r = subprocess.run([nehdr, "show", str(path)], capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"FAILED: nehdr cannot read {path}: {r.stderr.strip()}")
    values = {}
    exports = []
    for line in r.stdout.splitlines():
        key, _, value = line.partition("=")
        if key == "export":
            exports.append(value)
        else:
            values[key] = value
    return values, exports


def check(nehdr, path):
    problems = []
    values, exports = facts(nehdr, path)
    for key, want in EXPECTED.items():
        if values.get(key) != want:
            problems.append(f"{path.name}: {key} is '{values.get(key)}', expected '{want}'")
    if exports != EXPORTS:
        problems.append(f"{path.name}: exports {exports}, expected {EXPORTS}")
    return problems


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    nehdr, program, installer = argv[1], Path(argv[2]), Path(argv[3])
    # The installer with its package attached is the same module.
    problems = check(nehdr, program) + check(nehdr, installer)
    size = program.stat().st_size
    print(f"program without its package: {size} bytes (goal: at most {SIZE_GOAL})")
    if size > SIZE_GOAL:
        problems.append(f"{program.name} is {size} bytes, more than {SIZE_GOAL}")
    if shutil.which("file"):
        kind = subprocess.run(["file", "-b", str(installer)], capture_output=True,
                              text=True).stdout.strip()
        print(f"file: {kind}")
        if "NE" not in kind or "Windows 3" not in kind:
            problems.append(f"file calls {installer.name} '{kind}'")
    for p in problems:
        print(f"FAILED: {p}")
    if problems:
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""The Windows installer is the same bytes on every build: the build's own
commands that can put the time into it (the link, the strip that keeps the
debug file and its link, spk attach) run twice, a few seconds apart, into
scratch folders, and both installers and debug files must equal the ones the
build made. The PE header must carry no time stamp and a checksum that is
right for the file.

    reproducible.py BUILD_DIR TARGET PROGRAM_EXE STRIPPED DEBUG INSTALLER
"""

import os
import shlex
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def pe_fields(data):
    """The PE time stamp and checksum of a program's bytes."""
    pe = int.from_bytes(data[0x3C:0x40], "little")
    stamp = int.from_bytes(data[pe + 8:pe + 12], "little")
    checksum = int.from_bytes(data[pe + 24 + 64:pe + 24 + 68], "little")
    return pe, stamp, checksum


def pe_checksum(data, checksum_at):
    """The PE checksum as a loader computes it: 16-bit words with the carry
    folded back, the CheckSum field taken as zero, plus the file's length."""
    length = len(data)
    data = bytearray(data)
    data[checksum_at:checksum_at + 4] = b"\0\0\0\0"
    if length % 2:
        data.append(0)
    total = 0
    for i in range(0, len(data), 2):
        total += data[i] | (data[i + 1] << 8)
        total = (total & 0xFFFF) + (total >> 16)
    total = (total & 0xFFFF) + (total >> 16)
    return (total + length) & 0xFFFFFFFF


def build_commands(build, target, paths):
    """The build's commands for the installer's link, strip and attach, with
    every output moved into scratch folders (replacements: build path ->
    scratch path)."""
    r = subprocess.run(["ninja", "-C", str(build), "-t", "commands", target],
                       capture_output=True, text=True, check=True)
    wanted = []
    for line in r.stdout.splitlines():
        if (f"-o {paths['program_rel']}" in line or "--strip-all" in line and paths["program"] in line
                or " attach " in line and paths["installer"] in line):
            wanted.append(line)
    if len(wanted) != 3:
        raise RuntimeError(f"expected the link, strip and attach commands, found {wanted}")
    return wanted


def run_once(build, commands, paths, scratch):
    (scratch / "work").mkdir(parents=True)
    (scratch / "out").mkdir()
    moves = [
        (paths["program"], str(scratch / "work" / Path(paths["program"]).name)),
        (paths["program_rel"], str(scratch / "work" / Path(paths["program"]).name)),
        (paths["stripped"], str(scratch / "work" / Path(paths["stripped"]).name)),
        (paths["debug"], str(scratch / "out" / Path(paths["debug"]).name)),
        (paths["installer"], str(scratch / "out" / Path(paths["installer"]).name)),
    ]
    for command in commands:
        # The import library the linker may write for a program goes to the
        # scratch folder too.
        parts = []
        for word in shlex.split(command):
            if word.startswith("-Wl,--out-implib,"):
                word = "-Wl,--out-implib," + str(scratch / "work" / "implib.a")
            for old, new in moves:
                if old in word:
                    word = word.replace(old, new)
            parts.append(word)
        moved = " ".join(shlex.quote(p) if p not in ("&&", ":") else p for p in parts)
        r = subprocess.run(moved, shell=True, cwd=build, capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"{moved} failed: {r.stderr}")
    return (scratch / "out" / Path(paths["installer"]).name,
            scratch / "out" / Path(paths["debug"]).name)


def main(build, target, program, stripped, debug, installer):
    build = Path(build).resolve()
    paths = {"program": program, "program_rel": os.path.relpath(program, build),
             "stripped": stripped, "debug": debug, "installer": installer}
    failures = []
    built = Path(installer).read_bytes()
    built_debug = Path(debug).read_bytes()
    pe, stamp, checksum = pe_fields(built)
    if stamp != 0:
        failures.append(f"the installer's PE header carries the time stamp {stamp:#x}")
    want = pe_checksum(built, pe + 24 + 64)
    if checksum != want:
        failures.append(f"the installer's PE checksum is {checksum:#x}, the file's is {want:#x}")
    commands = build_commands(build, target, paths)
    with tempfile.TemporaryDirectory(prefix="ins-reproducible-") as work:
        for i in (1, 2):
            if i == 2:
                time.sleep(2)  # a time stamp of seconds would differ
            again, again_debug = run_once(build, commands, paths, Path(work) / str(i))
            if again.read_bytes() != built:
                a = again.read_bytes()
                first = next((k for k in range(min(len(a), len(built))) if a[k] != built[k]),
                             min(len(a), len(built)))
                failures.append(f"build {i}: the installer differs from the build's at byte {first} "
                                f"(time stamp and checksum {pe_fields(a)[1:]} against "
                                f"{pe_fields(built)[1:]})")
            if again_debug.read_bytes() != built_debug:
                failures.append(f"build {i}: the debug file differs from the build's")
    for f in failures:
        print("FAILED:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 7:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))

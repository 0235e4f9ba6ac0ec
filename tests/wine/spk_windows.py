#!/usr/bin/env python3
"""spk on a Windows installer: list, test and extract read its package as
they read one of ours, and attach rebuilds the installer byte for byte.

    spk_windows.py SPK INSTALLER PROGRAM PACKAGE FILES_DIR
"""

import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Every entry of the sample's package carries this date.
SAMPLE_DATE = (1993, 6, 1, 12, 0, 0)


def main(spk, installer, program, package, files_dir):
    files = sorted(p.name for p in Path(files_dir).iterdir())
    failures = []

    listing = subprocess.run([spk, "list", installer], capture_output=True, text=True)
    if listing.returncode != 0 or "embedded at offset" not in listing.stdout:
        failures.append(f"spk list: {listing.returncode} {listing.stdout}{listing.stderr}")
    for name in files:
        if name not in listing.stdout:
            failures.append(f"spk list does not name {name}")

    test = subprocess.run([spk, "test", installer], capture_output=True, text=True)
    if test.returncode != 0 or "all intact" not in test.stdout:
        failures.append(f"spk test: {test.returncode} {test.stdout}{test.stderr}")

    with tempfile.TemporaryDirectory() as work:
        out = Path(work) / "out"
        extract = subprocess.run([spk, "extract", installer, "-d", str(out), "-q"],
                                 capture_output=True, text=True)
        if extract.returncode != 0:
            failures.append(f"spk extract: {extract.returncode} {extract.stderr}")
        else:
            got = sorted(p.name for p in out.iterdir())
            if got != files:
                failures.append(f"spk extract wrote {got}")
            for name in files:
                if (out / name).exists():
                    if (out / name).read_bytes() != (Path(files_dir) / name).read_bytes():
                        failures.append(f"{name} differs after spk extract")
                    t = time.localtime((out / name).stat().st_mtime)
                    if (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec) != SAMPLE_DATE:
                        failures.append(f"{name} is not dated {SAMPLE_DATE}")

        rebuilt = Path(work) / "rebuilt.exe"
        attach = subprocess.run([spk, "attach", program, package, "-o", str(rebuilt)],
                                capture_output=True, text=True)
        if attach.returncode != 0:
            failures.append(f"spk attach: {attach.returncode} {attach.stderr}")
        elif rebuilt.read_bytes() != Path(installer).read_bytes():
            failures.append("spk attach of the program and the package differs from the installer")

        # A damaged entry makes test fail with status 1.
        data = bytearray(Path(installer).read_bytes())
        qtour = (Path(files_dir) / "QTOUR.EXE").read_bytes()
        data[data.rfind(qtour) + 10] ^= 0x20
        damaged = Path(work) / "damaged.exe"
        damaged.write_bytes(bytes(data))
        test = subprocess.run([spk, "test", str(damaged)], capture_output=True, text=True)
        if test.returncode != 1:
            failures.append(f"spk test of a damaged installer exited with {test.returncode}")

    for f in failures:
        print("FAILED:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 6:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))

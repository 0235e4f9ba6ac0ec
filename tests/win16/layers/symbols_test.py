#!/usr/bin/env python3
"""The layers' calls point one way: no library of the environment uses a
symbol that only a layer above it (or beside it) defines. The include folders
keep a layer from including another layer's own headers; this catches a call
through the API headers, which every layer sees (a GDI file calling a USER
function, say).

  symbols_test.py NM TABLE NAME=LIBRARY...

TABLE is the layers' table the build writes (name|include folder|layers seen).
"""
import subprocess
import sys


def symbols(nm, library, undefined):
    flags = ["--undefined-only"] if undefined else ["--defined-only"]
    out = subprocess.run([nm, "-C"] + flags + [library], check=True, capture_output=True, text=True).stdout
    found = set()
    for line in out.splitlines():
        if undefined:
            parts = line.split(None, 1)
            if len(parts) == 2:
                found.add(parts[1])
        else:
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[1] in "TtDdBbRrWwVvu":
                found.add(parts[2])
    return found


def main(argv):
    nm, table = argv[1], argv[2]
    libraries = dict(arg.split("=", 1) for arg in argv[3:])
    sees = {}
    with open(table) as f:
        for row in f:
            if row.strip():
                name, _, seen = row.rstrip("\n").split("|")
                sees[name] = seen.split()
    missing = set(sees) - set(libraries)
    if missing:
        print("symbols_test: no library given for " + ", ".join(sorted(missing)))
        return 1
    defined = {name: symbols(nm, lib, False) for name, lib in libraries.items()}
    failures = []
    for name, lib in sorted(libraries.items()):
        allowed = set(defined[name])
        for seen in sees[name]:
            allowed |= defined[seen]
        for used in sorted(symbols(nm, lib, True) - allowed):
            owners = [other for other in sorted(defined) if used in defined[other]]
            if owners:
                failures.append("%s uses %s, defined in %s" % (name, used, ", ".join(owners)))
    for f in failures:
        print("symbols_test: " + f)
    if not failures:
        print("symbols_test: %d libraries, each calls only itself and the layers below it" % len(libraries))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

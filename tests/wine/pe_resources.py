#!/usr/bin/env python3
"""The resources and header facts of a Windows installer, read from its PE
file: the manifest (asInvoker, DPI awareness, the supported Windows
versions), the version information from the product file's [windows]
section, the default icon, and a subsystem version that is the oldest
Windows whose API the program imports (5.1, XP, for 32 bits; 5.2, XP x64,
for 64 bits).

    pe_resources.py INSTALLER
"""

import struct
import sys
from pathlib import Path

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
# Imports whose absence from older Windows fixes the oldest version the
# program can run on, with that version.
NEWEST_IMPORTS = {"TzSpecificLocalTimeToSystemTime": (5, 1), "GetModuleHandleExW": (5, 1),
                  "GetDynamicTimeZoneInformation": (6, 0),
                  "GetTimeZoneInformationForYear": (6, 0),
                  "TzSpecificLocalTimeToSystemTimeEx": (6, 1),
                  "SystemTimeToTzSpecificLocalTimeEx": (6, 1)}


class Pe:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        self.machine, sections = struct.unpack_from("<HH", data, pe + 4)
        optional_size = struct.unpack_from("<H", data, pe + 20)[0]
        opt = pe + 24
        self.plus = struct.unpack_from("<H", data, opt)[0] == 0x20B
        self.os_version = struct.unpack_from("<HH", data, opt + 40)
        self.subsystem_version = struct.unpack_from("<HH", data, opt + 48)
        directories = opt + (112 if self.plus else 96)
        self.directory = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(16)]
        self.sections = []
        at = opt + optional_size
        for i in range(sections):
            name, vsize, va, rsize, raw = struct.unpack_from("<8sIIII", data, at + 40 * i)
            self.sections.append((va, max(vsize, rsize), raw))

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError(f"RVA {rva:#x} in no section")

    def resources(self):
        """{(type, id): bytes} of every resource (first language)."""
        base_rva = self.directory[2][0]
        found = {}
        if base_rva == 0:
            return found
        base = self.offset(base_rva)

        def entries(at):
            named, ids = struct.unpack_from("<HH", self.data, base + at + 12)
            for i in range(named + ids):
                key, value = struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
                yield key, value

        for rtype, v1 in entries(0):
            for rid, v2 in entries(v1 & 0x7FFFFFFF):
                for _, v3 in entries(v2 & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data, base + v3)
                    found[(rtype, rid)] = self.data[self.offset(rva):self.offset(rva) + size]
                    break
        return found

    def imports(self):
        names = set()
        rva = self.directory[1][0]
        at = self.offset(rva)
        while True:
            lookup, _, _, name, thunk = struct.unpack_from("<IIIII", self.data, at)
            if name == 0:
                return names
            t = self.offset(lookup or thunk)
            step, flag = (8, 1 << 63) if self.plus else (4, 1 << 31)
            while True:
                entry = struct.unpack_from("<Q" if self.plus else "<I", self.data, t)[0]
                if entry == 0:
                    break
                if not entry & flag:
                    hint = self.offset(entry & 0x7FFFFFFF)
                    names.add(self.data[hint + 2:self.data.index(b"\0", hint + 2)].decode())
                t += step
            at += 20


def version_strings(block):
    """The StringFileInfo values of a version resource: {name: text}."""
    values = {}

    def walk(at, end):
        while at < end:
            length, value_length, kind = struct.unpack_from("<HHH", block, at)
            if length == 0:
                return
            key_end = at + 6
            while block[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = block[at + 6:key_end].decode("utf-16-le")
            value_at = (key_end + 2 + 3) & ~3
            if kind == 1 and value_length and key not in ("StringFileInfo", "VarFileInfo"):
                text = block[value_at:value_at + 2 * value_length].decode("utf-16-le")
                values[key] = text.rstrip("\0")
            elif key in ("VS_VERSION_INFO",):
                walk((value_at + value_length + 3) & ~3, at + length)
            elif key in ("StringFileInfo",) or (len(key) == 8 and kind == 1 and not value_length):
                walk(value_at, at + length)
            at = (at + length + 3) & ~3

    walk(0, len(block))
    return values


def main(installer):
    pe = Pe(Path(installer).read_bytes())
    failures = []
    resources = pe.resources()
    manifest = resources.get((RT_MANIFEST, 1), b"").decode("utf-8", "replace")
    for want in ['level="asInvoker"', "<dpiAware", ">true</dpiAware>", "<supportedOS Id=",
                 "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"]:
        if want not in manifest:
            failures.append(f"the manifest (resource 24/1) lacks {want}")
    if (RT_GROUP_ICON, 2) not in resources:
        failures.append("no default icon (icon group 2)")
    else:
        count = struct.unpack_from("<H", resources[(RT_GROUP_ICON, 2)], 4)[0]
        ids = [struct.unpack_from("<H", resources[(RT_GROUP_ICON, 2)], 6 + 14 * i + 12)[0]
               for i in range(count)]
        if not ids or any((RT_ICON, i) not in resources for i in ids):
            failures.append(f"the default icon's images {ids} are not all there")
    strings = version_strings(resources.get((RT_VERSION, 1), b""))
    want_strings = {"ProductName": "Marlin Notepad", "ProductVersion": "2.1",
                    "FileVersion": "2.1", "CompanyName": "Brackwater Software",
                    "LegalCopyright": "\u00a9 1993 Brackwater Software",
                    "FileDescription": "Marlin Notepad 2.1 Setup"}
    for key, value in want_strings.items():
        if strings.get(key) != value:
            failures.append(f"version information {key} is {strings.get(key)!r}, not {value!r}")
    # The oldest Windows the imports allow: every 64-bit Windows has the
    # API of XP; 32-bit XP is the first with the newest import here.
    oldest = (5, 2) if pe.machine == 0x8664 else (4, 0)
    for name in pe.imports():
        if name in NEWEST_IMPORTS:
            oldest = max(oldest, NEWEST_IMPORTS[name])
    if pe.subsystem_version != oldest or pe.os_version != oldest:
        failures.append(f"subsystem version {pe.subsystem_version} and OS version "
                        f"{pe.os_version}, but the imports need {oldest}")
    for f in failures:
        print("FAILED:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))

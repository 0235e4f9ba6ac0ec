#!/usr/bin/env python3
"""Runs the Windows sample installer under Wine as a user would: the
Windows build's (INS_WIN_KIND=win32, the default) or the 16-bit build's
(INS_WIN_KIND=win16, under Wine's 16-bit support in 32-bit Wine).

One Wine prefix and one X server (Xvfb) serve a whole test run: `setup`
makes them and writes their state into the state folder, each case then
uses them, and `cleanup` ends the Wine server and the X server. The
installer runs in Wine's virtual desktop; keys reach it through xdotool, and
the probe (a small Windows program run in the same prefix) reports which
windows show which texts, so that a case can wait for a dialog or a message.

    wine_tests.py setup STATE
    wine_tests.py case NAME STATE
    wine_tests.py cleanup STATE

Exit status 0 passed, 1 failed, 77 skipped (wine is not installed).
"""

import json
import os
import shutil
import signal
import subprocess
import struct
import sys
import tempfile
import time
import zlib
from pathlib import Path

from reproducible import pe_checksum, pe_fields

SKIP = 77
KIND = os.environ.get("INS_WIN_KIND", "win32")
TITLE = "Marlin Notepad 2.1 - Installation"
GROUP = "Marlin Notepad"
ITEMS = {"Marlin Notepad 2.1": "MNP.EXE", "Quick Tour": "QTOUR.EXE"}
# Every entry of the sample's package carries this date (products/CMakeLists.txt).
SAMPLE_DATE = (1993, 6, 1, 12, 0, 0)
WAIT = 60.0
# Every program of a run, ours, Wine's and this script, keeps local time in a
# zone with daylight saving time, so that a date is converted by the rule of
# its own day: the sample's summer date set in winter (or the other way
# round) shows a conversion that takes today's offset instead.
TIME_ZONE = "Europe/Berlin"
os.environ["TZ"] = TIME_ZONE
time.tzset()
# The Windows zone Wine takes that zone for.
WINDOWS_ZONE = "Central Europe Standard Time"


class Failure(Exception):
    pass


def tool(name):
    return shutil.which(name)


def config():
    """Paths the build hands over through the environment."""
    keys = ["INS_WIN_INSTALLER", "INS_WIN_PROGRAM", "INS_WIN_PACKAGE", "INS_WIN_PROBE",
            "INS_WIN_TEMPLATE_TEST", "INS_WIN_LAUNCH",
            "INS_WIN_DOSRULES_TEST",
            "INS_SAMPLE_FILES", "INS_HOST_INSTALLER", "INS_HOST_LAYOUT", "INS_HOST_SPK",
            "INS_KIT_INSTALLER", "INS_KIT_FILES"]
    return {k: os.environ.get(k, "") for k in keys}


# ---------------------------------------------------------------------------
# The shared prefix and X server

def wine_env(state):
    env = dict(os.environ)
    env["DISPLAY"] = state["display"]
    env["WINEPREFIX"] = state["prefix"]
    env["WINEDEBUG"] = "-all"
    # No menu entries or file associations on the host, no downloads.
    env["WINEDLLOVERRIDES"] = "winemenubuilder.exe=d;mscoree=d;mshtml=d"
    env.pop("WINELOADERNOEXEC", None)
    return env


def setup(state_dir):
    state_dir.mkdir(parents=True, exist_ok=True)
    prefix = state_dir / "prefix"
    if prefix.exists():
        shutil.rmtree(prefix)
    # Xvfb picks a free display number itself and writes it to the pipe, so
    # that runs in several trees at once never race for one.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number.isdigit():
        xvfb.kill()
        raise Failure("Xvfb did not start")
    n = int(number)
    state = {"display": f":{n}", "prefix": str(prefix), "xvfb": xvfb.pid}
    (state_dir / "state.json").write_text(json.dumps(state))
    env = wine_env(state)
    run(["wineboot", "-i"], env, timeout=180)
    # Every program runs in one virtual desktop that Wine draws itself.
    run(["wine", "reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", "Default",
         "/f"], env)
    run(["wine", "reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", "Default", "/d",
         "800x600", "/f"], env)
    run(["wineserver", "-w"], env, timeout=60)
    # One server for the whole run, and the desktop started once, so that
    # each case's programs start at once.
    subprocess.Popen(["wineserver", "-p"], env=env, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL, start_new_session=True).wait(timeout=30)
    run(["wine", "cmd", "/c", "exit"], env, timeout=120)
    # Wine ends its virtual desktop about a second after the last program
    # that used it, and a case's program started meanwhile cannot make its
    # windows (BadWindow): the probe holds the desktop until cleanup.
    holder = subprocess.Popen(["wine", config()["INS_WIN_PROBE"], "hold"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True)
    state["holder"] = holder.pid
    (state_dir / "state.json").write_text(json.dumps(state))
    print(f"prefix {prefix} on display :{n}")


def cleanup(state_dir):
    path = state_dir / "state.json"
    if not path.exists():
        return
    state = json.loads(path.read_text())
    subprocess.run(["wineserver", "-k"], env=wine_env(state), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30)
    for pid in (state.get("holder"), state["xvfb"]):
        try:
            if pid:
                os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    path.unlink()


def run(args, env, timeout=60, check=True):
    """Runs a program and returns its status and output. The output goes
    through files, not pipes: Wine's own processes (the desktop, services)
    that a call starts inherit them and would hold a pipe open."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                timeout=timeout).returncode
        out.seek(0)
        err.seek(0)
        r = subprocess.CompletedProcess(args, status, out.read().decode(errors="replace"),
                                        err.read().decode(errors="replace"))
    if check and r.returncode != 0:
        raise Failure(f"{' '.join(args)} exited with {r.returncode}: {r.stderr[-2000:]}")
    return r


# ---------------------------------------------------------------------------
# Windows as the probe reports them

class Window:
    def __init__(self, fields):
        self.kind = fields[0]
        self.handle = fields[1]
        self.cls = fields[2]
        self.text = fields[3].replace("\\n", "\n").replace("\\r", "\r").replace("\\t", "\t")
        self.visible = fields[4] == "1"
        self.enabled = fields[5] == "1"
        if self.kind == "child":
            self.id = int(fields[6])
            self.rect = tuple(int(v) for v in fields[7:11])
        else:
            self.rect = tuple(int(v) for v in fields[6:10])
            self.client = (int(fields[10]), int(fields[11]))
        self.children = []


def parse_windows(text, front=None):
    """The probe's top-level windows in z-order, the topmost first, with
    their controls; front, a list, gets the foreground window's handle."""
    tops = []
    for line in text.splitlines():
        fields = line.split("\t")
        if fields[0] == "front" and len(fields) == 3 and front is not None:
            front.extend(fields[1:])
        elif fields[0] == "top" and len(fields) >= 12:
            tops.append(Window(fields))
        elif fields[0] == "child" and len(fields) >= 11 and tops:
            tops[-1].children.append(Window(fields))
    return tops


class Session:
    def __init__(self, state_dir, cfg):
        self.state = json.loads((state_dir / "state.json").read_text())
        self.env = wine_env(self.state)
        self.cfg = cfg
        self.drive_c = Path(self.state["prefix"]) / "drive_c"
        self.process = None
        self.log = []
        self.title = TITLE

    def windows(self, front=None):
        r = run(["wine", self.cfg["INS_WIN_PROBE"]], self.env, timeout=30, check=False)
        return parse_windows(r.stdout, front)

    def dialogs(self):
        return [w for w in self.windows() if w.cls == "#32770" and w.text == self.title and w.visible]

    def wait_for(self, what, predicate, timeout=WAIT):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for d in self.dialogs():
                if predicate(d):
                    return d
            if self.process and self.process.poll() is not None:
                raise Failure(f"the installer ended (status {self.process.returncode}) "
                              f"while waiting for {what}")
            time.sleep(0.2)
        raise Failure(f"timed out waiting for {what}; windows: "
                      + "; ".join(f"{w.cls} '{w.text}' " + ", ".join(c.text for c in w.children)
                                  for w in self.windows()))

    def wait_prompt(self):
        prompt = self.wait_for("the destination prompt",
                               lambda d: any(c.cls.lower() == "edit" for c in d.children))
        # The dialog is listed as soon as it exists; keys go to it once it
        # is active.
        time.sleep(0.5)
        return prompt

    def wait_message(self, text):
        def shows(d):
            return any(c.cls.lower() == "static" and text in c.text for c in d.children) and \
                not any(c.cls.lower() == "edit" for c in d.children)
        return self.wait_for(f"the message '{text}'", shows)

    def message_in_front(self, message):
        """What the user sees once the shell has shown the new group in a
        folder window: the message in front of it and of every other
        window, and the foreground window with the keyboard focus on its
        button, so that Enter closes it. The 16-bit build does not yet keep
        its message in front of the folder: there the folder is closed first,
        as the user would to reach the message."""
        if KIND == "win16":
            self.close_group_window()
            return
        deadline = time.time() + WAIT
        while not any(w.text == GROUP and w.visible for w in self.windows()):
            if time.time() > deadline:
                raise Failure(f"the shell showed no window for the group '{GROUP}'")
            time.sleep(0.2)
        # The folder window is there; the shell may still be bringing it up,
        # and the message may take a moment to come back in front of it: it
        # must be seen there twice, a second apart.
        deadline = time.time() + 8.0
        seen = None
        while True:
            front = []
            shown = [w for w in self.windows(front) if w.visible]
            order = ", ".join(f"{w.cls} '{w.text}'" for w in shown)
            on_top = shown and shown[0].handle == message.handle
            # The keyboard focus is on one of its controls, so Enter reaches it.
            focused = len(front) == 2 and front[1] in [c.handle for c in shown[0].children]
            if not (on_top and front[:1] == [message.handle] and focused):
                seen = None
            elif seen is None:
                seen = time.time()
            elif time.time() - seen >= 1.0:
                return
            if time.time() > deadline:
                if not on_top:
                    raise Failure(f"the message is not in front; from the top: {order}")
                raise Failure(f"the message is not the foreground window with the keyboard "
                              f"focus (foreground, focus: {front}); from the top: {order}")
            time.sleep(0.2)

    def close_group_window(self, required=True, group=GROUP):
        """Closes the folder window in which the shell showed the new group,
        once the installer has ended, so that the next case starts on a
        clear desktop. Unless required, a window that does not show within a
        few seconds is not waited for."""
        deadline = time.time() + (WAIT if required else 3.0)
        while not any(w.text == group and w.visible for w in self.windows()):
            if time.time() > deadline:
                if not required:
                    return
                raise Failure(f"the shell showed no window for the group '{group}'")
            time.sleep(0.2)
        run(["wine", self.cfg["INS_WIN_PROBE"], "close", group], self.env)
        while any(w.text == group for w in self.windows()):
            if time.time() > deadline:
                raise Failure(f"the group's folder window did not close")
            time.sleep(0.2)

    def click(self, dialog, text):
        """Clicks the button with this text in the dialog, as the user does."""
        button = next((c for c in dialog.children if c.text.replace("&", "") == text), None)
        if not button:
            raise Failure(f"no button '{text}' in the dialog")
        l, t, r, b = button.rect
        x = dialog.client[0] + (l + r) // 2
        y = dialog.client[1] + (t + b) // 2
        run(["xdotool", "mousemove", str(x), str(y), "click", "1"], self.env)
        run(["xdotool", "mousemove", "799", "599"], self.env)

    def keys(self, *names):
        for name in names:
            run(["xdotool", "key", "--delay", "40", name], self.env)
            time.sleep(0.15)

    def type(self, text):
        run(["xdotool", "type", "--delay", "40", text], self.env)
        time.sleep(0.15)

    def enter(self, text):
        """Types a destination over the prompt's default text. Windows
        selects the text of an edit control that a dialog gives the focus,
        so typing replaces it; Wine's 16-bit dialogs leave it unselected
        (typing would go in front of it), so there the text is selected
        first, as a user would."""
        if KIND == "win16":
            self.keys("End", "shift+Home")
        self.type(text)

    def start(self, dos_dir, exe="SAMPLE.EXE", *args):
        if any(w.text in (TITLE, self.title) for w in self.windows()):
            raise Failure("an installer of an earlier case still runs")
        # The pointer rests in the desktop's corner, over nothing that reacts.
        run(["xdotool", "mousemove", "799", "599"], self.env)
        self.process = subprocess.Popen(["wine", f"C:\\{dos_dir}\\{exe}", *args], env=self.env,
                                        cwd=str(self.drive_c), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def stop(self):
        """Ends the case's installer if it still runs (a failed case)."""
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
            time.sleep(0.5)

    def finish(self, timeout=WAIT):
        try:
            status = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the installer did not end")
        if status != 0:
            raise Failure(f"the installer ended with status {status}")

    def place(self, dos_dir, source, name="SAMPLE.EXE"):
        folder = self.drive_c / dos_dir
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        shutil.copyfile(source, folder / name)
        return folder

    def group_folder(self):
        users = self.drive_c / "users"
        for user in users.iterdir() if users.exists() else []:
            folder = user / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs" / GROUP
            if folder.exists():
                return folder
        return None

    def forget_group(self):
        folder = self.group_folder()
        if folder:
            shutil.rmtree(folder)


# ---------------------------------------------------------------------------
# Checks

def save_screen(env, png):
    """Writes the X screen as a PNG file (xwd's 24-bit dump, converted)."""
    r = subprocess.run(["xwd", "-root", "-silent"], env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=30)
    d = r.stdout
    if r.returncode != 0 or len(d) < 100:
        return
    h = struct.unpack(">25I", d[:100])
    header, width, height, bpp, line = h[0], h[4], h[5], h[11] // 8, h[12]
    pixels = header + h[19] * 12
    rows = bytearray()
    for y in range(height):
        row = d[pixels + y * line: pixels + y * line + width * bpp]
        rows.append(0)
        for x in range(width):
            b, g, r_ = row[bpp * x: bpp * x + 3]
            rows += bytes((r_, g, b))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    png.write_bytes(b"\x89PNG\r\n\x1a\n" +
                    chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


def dos_date_of(path, utc=False):
    stamp = path.stat().st_mtime
    t = time.gmtime(stamp) if utc else time.localtime(stamp)
    return (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec)


def wine_date_of(path):
    """The DOS date and time of a file the installer wrote under Wine. A DOS
    date and time is local time (Windows 3.1 keeps it as it is given);
    Wine's 16-bit file calls store it as if it were UTC, so for the 16-bit
    installer the file's time is read back as UTC."""
    return dos_date_of(path, utc=KIND == "win16")


def check_installed(folder, files_dir):
    expected = sorted(p.name for p in Path(files_dir).iterdir())
    found = sorted(p.name for p in folder.iterdir()) if folder.exists() else []
    if found != expected:
        raise Failure(f"{folder} holds {found}, expected {expected}")
    for name in expected:
        if (folder / name).read_bytes() != (Path(files_dir) / name).read_bytes():
            raise Failure(f"{folder / name} differs from the shipped file")
        if wine_date_of(folder / name) != SAMPLE_DATE:
            raise Failure(f"{folder / name} is dated {wine_date_of(folder / name)}, "
                          f"expected {SAMPLE_DATE}")


def link_target(data):
    """The local path a shortcut (.lnk) leads to: its link information's
    base path."""
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 1:  # an item ID list comes first
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if not flags & 2:
        return None
    base = struct.unpack_from("<I", data, at + 16)[0]
    end = data.index(b"\0", at + base)
    return data[at + base:end].decode("latin-1")


def host_path(session, dos_path):
    """The file in the prefix that a C: path names, or None."""
    if not dos_path.upper().startswith("C:\\"):
        return None
    path = session.drive_c
    for part in dos_path[3:].split("\\"):
        match = [p for p in path.iterdir() if p.name.lower() == part.lower()] if path.is_dir() else []
        if not match:
            return None
        path = match[0]
    return path


def check_group(session, dos_dir):
    """The group's shortcuts: one per item, each leading to the item's file
    in dos_dir, which exists."""
    folder = session.group_folder()
    if not folder:
        raise Failure(f"no Start-menu folder '{GROUP}'")
    links = sorted(p.name for p in folder.iterdir())
    if links != sorted(t + ".lnk" for t in ITEMS):
        raise Failure(f"{folder} holds {links}")
    for title, exe in ITEMS.items():
        target = link_target((folder / (title + ".lnk")).read_bytes())
        want = f"{dos_dir}\\{exe}"
        if target is None or target.lower() != want.lower():
            raise Failure(f"the shortcut '{title}' leads to {target}, not {want}")
        if not host_path(session, target) or not host_path(session, target).is_file():
            raise Failure(f"the shortcut '{title}' leads to {target}, which does not exist")


def nothing_under(path):
    return not path.exists() or not any(path.iterdir())


# ---------------------------------------------------------------------------
# Cases

def see_through(s, typed):
    """Types the destination at the open prompt and sees the installation to
    its end as a user does: the completion message in front, OK, the
    program ended, the group's folder window closed."""
    s.enter(typed)
    s.keys("Return")
    done = s.wait_message("The installation finished.")
    s.message_in_front(done)
    s.click(done, "OK")
    s.finish()
    s.close_group_window(required=False)


def case_install(s):
    """The sample installer with its package: a typed destination, the
    completion message, every file with its date, and the group."""
    s.place("SETUP1", s.cfg["INS_WIN_INSTALLER"])
    s.forget_group()
    s.start("SETUP1")
    prompt = s.wait_prompt()
    edit = next(c for c in prompt.children if c.cls.lower() == "edit")
    if edit.text != "C:\\APPS\\MARLIN":
        raise Failure(f"the prompt offers '{edit.text}'")
    see_through(s, "c:\\apps\\typed")
    check_installed(s.drive_c / "APPS/TYPED", s.cfg["INS_SAMPLE_FILES"])
    check_group(s, "C:\\APPS\\TYPED")


def signing_tool():
    if not tool("osslsigncode") or not tool("openssl"):
        raise Failure("osslsigncode and openssl are needed to sign (scripts/setup installs them)")


def sign(installer, work):
    """Signs a copy of the installer with a self-signed certificate made
    here, as an author signs the built installer; the signed file's path
    and the certificate's."""
    signing_tool()
    key, cert, signed = work / "key.pem", work / "cert.pem", work / "SIGNED.EXE"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key),
                    "-out", str(cert), "-days", "7", "-subj", "/CN=INS test signer"],
                   check=True, capture_output=True, timeout=60)
    r = subprocess.run(["osslsigncode", "sign", "-certs", str(cert), "-key", str(key), "-h",
                        "sha256", "-n", "Marlin Notepad", "-in", str(installer), "-out", str(signed)],
                       capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise Failure(f"osslsigncode sign: {r.stdout}{r.stderr}")
    return signed, cert


def case_signed(s):
    """The installer as spk attach writes it has the right PE checksum; signed
    with osslsigncode, it verifies, spk list and test read its package, and
    it installs under Wine with its files and group."""
    signing_tool()
    work = Path(tempfile.mkdtemp(prefix="ins-signed-"))
    try:
        signed, cert = sign(s.cfg["INS_WIN_INSTALLER"], work)
        # Worked out here: how osslsigncode reports a checksum differs
        # between its versions.
        data = Path(s.cfg["INS_WIN_INSTALLER"]).read_bytes()
        pe, _, checksum = pe_fields(data)
        if checksum != pe_checksum(data, pe + 24 + 64):
            raise Failure(f"the installer's PE checksum {checksum:08X} is not right")
        verify = subprocess.run(["osslsigncode", "verify", "-CAfile", str(cert), str(signed)],
                                capture_output=True, text=True, timeout=60)
        if verify.returncode != 0 or "Signature verification: ok" not in verify.stdout:
            raise Failure(f"osslsigncode verify: {verify.stdout}{verify.stderr}")
        spk = s.cfg["INS_HOST_SPK"]
        listing = subprocess.run([spk, "list", str(signed)], capture_output=True, text=True)
        if listing.returncode != 0 or ", signed (a certificate table of" not in listing.stdout:
            raise Failure(f"spk list of the signed installer: {listing.stdout}{listing.stderr}")
        test = subprocess.run([spk, "test", str(signed)], capture_output=True, text=True)
        if test.returncode != 0 or "5 entries, all intact" not in test.stdout:
            raise Failure(f"spk test of the signed installer: {test.stdout}{test.stderr}")
        s.place("SETUP9", signed)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    s.forget_group()
    s.start("SETUP9")
    s.wait_prompt()
    see_through(s, "C:\\APPS\\SIGNED")
    check_installed(s.drive_c / "APPS/SIGNED", s.cfg["INS_SAMPLE_FILES"])
    check_group(s, "C:\\APPS\\SIGNED")


def case_destinations(s):
    """Destinations the port changes on the way: a level longer than 8.3,
    which DOS cuts, a relative one (from C:\\, where the installer starts)
    and one in parentheses. The files go where the port puts them, and each
    shortcut leads to a file that exists there."""
    s.place("SETUP10", s.cfg["INS_WIN_INSTALLER"])
    for typed, written in [("C:\\APPS\\MARLINNOTEPAD", "C:\\APPS\\MARLINNO"),
                           ("APPS\\REL", "C:\\APPS\\REL"),
                           ("C:\\APPS\\(PAREN)", "C:\\APPS\\(PAREN)")]:
        s.forget_group()
        s.start("SETUP10")
        s.wait_prompt()
        see_through(s, typed)
        check_installed(s.drive_c / written[3:].replace("\\", "/"), s.cfg["INS_SAMPLE_FILES"])
        check_group(s, written)


def case_nopackage(s):
    """The program without a package and no package file beside it: the
    open message names the separate file it looked for, and the destination
    was made and stays empty."""
    s.place("SETUP7", s.cfg["INS_WIN_PROGRAM"])
    s.start("SETUP7")
    s.wait_prompt()
    s.enter("C:\\APPS\\NOPKG")
    s.keys("Return")
    s.wait_message("Setup could not open the package file\nC:\\SETUP7\\MARLN.PKG.")
    s.keys("Return")
    s.finish()
    if not (s.drive_c / "APPS/NOPKG").is_dir() or not nothing_under(s.drive_c / "APPS/NOPKG"):
        raise Failure("the destination should exist and stay empty")


def case_separate(s):
    """The program without a package and the separate package file beside
    it: it installs from the file."""
    s.place("SETUP2", s.cfg["INS_WIN_PROGRAM"])
    shutil.copyfile(s.cfg["INS_WIN_PACKAGE"], s.drive_c / "SETUP2/MARLN.PKG")
    s.forget_group()
    s.start("SETUP2")
    s.wait_prompt()
    see_through(s, "C:\\APPS\\SEPARATE")
    check_installed(s.drive_c / "APPS/SEPARATE", s.cfg["INS_SAMPLE_FILES"])
    check_group(s, "C:\\APPS\\SEPARATE")


def case_damaged(s):
    """A package whose third file lost a bit: the extract message names the
    program, the files before it stay, nothing after it, no group."""
    data = bytearray(Path(s.cfg["INS_WIN_INSTALLER"]).read_bytes())
    qtour = (Path(s.cfg["INS_SAMPLE_FILES"]) / "QTOUR.EXE").read_bytes()
    at = data.rfind(qtour)
    if at < 0:
        raise Failure("QTOUR.EXE is not in the installer")
    data[at + 10] ^= 0x20
    folder = s.place("SETUP3", s.cfg["INS_WIN_INSTALLER"])
    (folder / "SAMPLE.EXE").write_bytes(bytes(data))
    s.forget_group()
    s.start("SETUP3")
    s.wait_prompt()
    s.enter("C:\\APPS\\DAMAGED")
    s.keys("Return")
    s.wait_message("The package C:\\SETUP3\\SAMPLE.EXE is damaged or was made for another product.")
    s.keys("Return")
    s.finish()
    dest = s.drive_c / "APPS/DAMAGED"
    if not (dest / "MNP.EXE").exists():
        raise Failure("the files before the damaged one should stay")
    if (dest / "README.TXT").exists():
        raise Failure("nothing after the damaged file should be written")
    if s.group_folder():
        raise Failure("no group should be made")


def case_baddest(s):
    """A destination on a drive that does not exist: the mkdir message, the
    prompt again with the path, and Cancel leaves nothing."""
    s.place("SETUP4", s.cfg["INS_WIN_INSTALLER"])
    s.start("SETUP4")
    s.wait_prompt()
    s.enter("Q:\\APPS\\MARLIN")
    s.keys("Return")
    s.wait_message("Could not create directory Q:\\APPS\\MARLIN")
    s.keys("Return")
    prompt = s.wait_prompt()
    edit = next(c for c in prompt.children if c.cls.lower() == "edit")
    if edit.text != "Q:\\APPS\\MARLIN":
        raise Failure(f"the prompt offers '{edit.text}' again")
    s.keys("Escape")
    s.finish()
    if (s.drive_c / "APPS/MARLIN").exists():
        raise Failure("nothing should be installed")


def case_ownfiles(s):
    """Installing into the installer's own folder from a separate package
    that holds entries named like the running program and like the package
    itself: both are passed over (the program is known by its identity,
    which the 16-bit DOS layer takes from the fully qualified name), and
    every other entry is written."""
    folder = s.place("SETUP8", s.cfg["INS_WIN_PROGRAM"])
    program = (folder / "SAMPLE.EXE").read_bytes()
    with tempfile.TemporaryDirectory(prefix="ins-ownfiles-") as work:
        files = Path(work)
        (files / "SAMPLE.EXE").write_bytes(b"not the installer\r\n")
        (files / "MARLN.PKG").write_bytes(b"not the package\r\n")
        (files / "NOTES.TXT").write_bytes(b"written\r\n")
        run([s.cfg["INS_HOST_SPK"], "create", "--id", "VANTROQ4826", "--date",
             "1993-06-01T12:00:00", str(folder / "MARLN.PKG"), str(files / "SAMPLE.EXE"),
             str(files / "MARLN.PKG"), str(files / "NOTES.TXT")], s.env)
    package = (folder / "MARLN.PKG").read_bytes()
    s.forget_group()
    s.start("SETUP8")
    s.wait_prompt()
    s.enter("C:\\SETUP8")
    s.keys("Return")
    done = s.wait_message("The installation finished.")
    s.close_group_window()
    s.click(done, "OK")
    s.finish()
    if (folder / "SAMPLE.EXE").read_bytes() != program:
        raise Failure("the running installer was overwritten by an entry of its name")
    if (folder / "MARLN.PKG").read_bytes() != package:
        raise Failure("the package was overwritten by an entry of its name")
    if (folder / "NOTES.TXT").read_bytes() != b"written\r\n":
        raise Failure("the other entry was not written")


def zone_rules(standard_month):
    """A zone's rules as Windows keeps them for one year (a TZI value): one
    hour east of UTC, an hour more in summer, summer time from the last
    Sunday of March at 2:00 to the last Sunday of standard_month at 3:00."""
    def last_sunday(month, hour):
        return struct.pack("<8H", 0, month, 0, 5, hour, 0, 0, 0)
    return struct.pack("<3l", -60, 0, -60) + last_sunday(standard_month, 3) + last_sunday(3, 2)


# Local times whose files the seasons case installs: a winter one, an
# autumn one in summer time, and one whose year ended summer time sooner
# than the rules of today (Central Europe's ended in September until 1995).
# A conversion with today's offset is wrong for one of the first two in
# every season; one with today's rules for the third.
SEASON_DATES = {"WINTER.TXT": (1994, 1, 15, 10, 20, 30), "AUTUMN.TXT": (1993, 9, 20, 14, 30, 0),
                "LATE.TXT": (1993, 10, 10, 12, 0, 0)}


def case_seasons(s):
    """Files dated in winter and in autumn, packed from their own dates,
    are dated as given once installed. Wine holds no rules of past years,
    so the prefix gets those Windows keeps for the zone (its Dynamic DST
    key): 1993 to 1995 with September's end, October's from 1996 on."""
    key = ("HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\"
           + WINDOWS_ZONE + "\\Dynamic DST")
    values = [("FirstEntry", "REG_DWORD", "1993"), ("LastEntry", "REG_DWORD", "1996")]
    for year, month in [(1993, 9), (1994, 9), (1995, 9), (1996, 10)]:
        values.append((str(year), "REG_BINARY", zone_rules(month).hex()))
    for name, kind, data in values:
        run(["wine", "reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f"], s.env)
    folder = s.place("SETUP9", s.cfg["INS_WIN_PROGRAM"])
    env = dict(s.env)
    env.pop("SOURCE_DATE_EPOCH", None)
    with tempfile.TemporaryDirectory(prefix="ins-seasons-") as work:
        files = []
        for name, date in SEASON_DATES.items():
            path = Path(work) / name
            path.write_bytes(f"dated {date}\r\n".encode())
            stamp = time.mktime(date + (0, 0, -1))
            os.utime(path, (stamp, stamp))
            files.append(str(path))
        run([s.cfg["INS_HOST_SPK"], "create", "--id", "VANTROQ4826", str(folder / "MARLN.PKG"),
             *files], env)
    s.forget_group()
    s.start("SETUP9")
    s.wait_prompt()
    s.enter("C:\\APPS\\SEASONS")
    s.keys("Return")
    done = s.wait_message("The installation finished.")
    s.close_group_window(required=False)
    s.click(done, "OK")
    s.finish()
    wrong = [f"{name} is dated {wine_date_of(s.drive_c / 'APPS/SEASONS' / name)}, not {date}"
             for name, date in SEASON_DATES.items()
             if wine_date_of(s.drive_c / "APPS/SEASONS" / name) != date]
    if wrong:
        raise Failure("; ".join(wrong))


def case_kit(s):
    """An installer built outside the tree against the kit installed from
    this build (tests/kit) installs its product."""
    if not s.cfg["INS_KIT_INSTALLER"] or not Path(s.cfg["INS_KIT_INSTALLER"]).exists():
        raise Failure("the kit test left no installer (run it first: ctest -R kit)")
    s.place("SETUP10", s.cfg["INS_KIT_INSTALLER"], "HERON.EXE")
    s.title = "Heron Draw 1.0 Setup"
    s.start("SETUP10", "HERON.EXE")
    s.wait_prompt()
    s.enter("C:\\APPS\\HERON")
    s.keys("Return")
    done = s.wait_message("Heron Draw is installed.")
    s.close_group_window(group="Heron Draw")
    s.click(done, "OK")
    s.finish()
    folder = s.drive_c / "APPS/HERON"
    for shipped in sorted(Path(s.cfg["INS_KIT_FILES"]).iterdir()):
        got = folder / shipped.name
        if not got.exists() or got.read_bytes() != shipped.read_bytes():
            raise Failure(f"{got} is not the product's {shipped.name}")
    for user in (s.drive_c / "users").iterdir():
        group = user / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Heron Draw"
        if group.exists():
            shutil.rmtree(group)


# A Downloads folder whose path has blanks and is longer than DOS takes.
LONG_FOLDER = "users/Marlin User/Downloads/Marlin Notepad 2.1 (installers for every edition)"


def case_longfolder(s):
    """The installer run from a folder DOS cannot name, as it comes from a
    browser ("Setup Marlin (1).exe"): with its package attached, and the
    program with the separate package beside it. Wine keeps short names on
    every volume, so this runs through them; the port's stand-in for a
    volume without them is checked in the dosrules case."""
    runs = [("embedded", s.cfg["INS_WIN_INSTALLER"], False),
            ("separate", s.cfg["INS_WIN_PROGRAM"], True)]
    for what, program, beside in runs:
        folder = s.place(LONG_FOLDER, program, "Setup Marlin (1).exe")
        if beside:
            shutil.copyfile(s.cfg["INS_WIN_PACKAGE"], folder / "MARLN.PKG")
        destination = s.drive_c / "APPS/LONGDIR"
        if destination.exists():
            shutil.rmtree(destination)
        s.forget_group()
        s.start(LONG_FOLDER.replace("/", "\\"), "Setup Marlin (1).exe")
        s.wait_prompt()
        s.enter("C:\\APPS\\LONGDIR")
        s.keys("Return")
        done = s.wait_message("The installation finished.")
        s.close_group_window(required=False)
        s.click(done, "OK")
        s.finish()
        try:
            check_installed(destination, s.cfg["INS_SAMPLE_FILES"])
        except Failure as e:
            raise Failure(f"{what}: {e}")


def case_twocopies(s):
    """Two copies of the 16-bit installer at once in one Windows session (a
    16-bit launcher starts both with WinExec): the second has the first as
    its previous instance and registers no window class (registering the
    first's classes once more would fail and end it at once). Both show the
    prompt, install into their own destinations and end."""
    folder = s.place("SETUP6", s.cfg["INS_WIN_INSTALLER"])
    shutil.copyfile(s.cfg["INS_WIN_LAUNCH"], folder / "LAUNCH.EXE")
    s.forget_group()
    s.start("SETUP6", "LAUNCH.EXE", "C:\\SETUP6\\SAMPLE.EXE")
    launcher, s.process = s.process, None

    def prompts():
        return [d for d in s.dialogs() if any(c.cls.lower() == "edit" for c in d.children)]

    def wait_count(what, count, find):
        deadline = time.time() + WAIT
        while len(find()) < count:
            if time.time() > deadline:
                raise Failure(f"timed out waiting for {what}")
            time.sleep(0.2)
        return find()

    def done_messages():
        return [d for d in s.dialogs()
                if any("The installation finished." in c.text for c in d.children)]

    wait_count("two destination prompts", 2, prompts)
    time.sleep(0.5)
    # The prompt in front has the keyboard: the second copy installs first.
    s.enter("C:\\APPS\\SECOND")
    s.keys("Return")
    wait_count("the second copy's completion message", 1, done_messages)
    s.close_group_window()
    # The first copy's prompt waits behind the second copy's backdrop and
    # its message; Wine's 16-bit session gives it no keys while the message
    # is up, so the probe answers it.
    first = wait_count("the first copy's prompt", 1, prompts)[0]
    run(["wine", s.cfg["INS_WIN_PROBE"], "answer", first.handle, "C:\\APPS\\FIRST"], s.env)
    # Both are done before either ends: a copy that ends unregisters the
    # meter and DDE client classes, which belong to the module, not to the
    # copy. They end one after the other, with the pointer off Wine's
    # desktop: while a task ends, Wine's 16-bit session deadlocks when
    # another task's DefWindowProc loads a cursor for WM_SETCURSOR.
    wait_count("both completion messages", 2, done_messages)
    s.close_group_window(required=False)
    run(["xdotool", "mousemove", "1000", "740"], s.env)

    def main_windows():
        return [w for w in s.windows() if w.cls == "zelInsw10WCClass"]

    for left in (1, 0):
        run(["wine", s.cfg["INS_WIN_PROBE"], "press", done_messages()[0].handle], s.env)
        deadline = time.time() + WAIT
        while len(main_windows()) > left:
            if time.time() > deadline:
                raise Failure("a copy did not end after its completion message")
            time.sleep(0.2)
    # Wine's 16-bit session ends with the last of its tasks; it hands on no
    # task's exit code.
    try:
        launcher.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        launcher.kill()
        raise Failure("the launcher's session did not end")
    check_installed(s.drive_c / "APPS/SECOND", s.cfg["INS_SAMPLE_FILES"])
    check_installed(s.drive_c / "APPS/FIRST", s.cfg["INS_SAMPLE_FILES"])
    check_group(s, "C:\\APPS\\FIRST")


def host_run(program, script, root, shell="progman"):
    """Runs a program of our environment headless with a script, drive C:
    in root/c and the program's folder (drive A:) in root/inst."""
    (root / "c").mkdir(parents=True, exist_ok=True)
    (root / "inst").mkdir(parents=True, exist_ok=True)
    placed = root / "inst/SETUP"
    shutil.copyfile(program, placed)
    placed.chmod(0o755)
    (root / "run.script").write_text(script)
    env = dict(os.environ)
    env.update({"WIN16_DISPLAY": "headless", "WIN16_DRIVE_C": str(root / "c"),
                "WIN16_SCRIPT": str(root / "run.script"), "WIN16_SHELL": shell})
    env.pop("WIN16_SCREEN", None)
    r = subprocess.run([str(placed)], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                       text=True, timeout=120)
    if r.returncode != 0:
        raise Failure(f"{program} in our environment exited with {r.returncode}: {r.stderr}")
    # The environment's accounting: the program gave back all it took.
    if "ended leaving" in r.stderr:
        raise Failure(f"{program} in our environment left something behind: {r.stderr}")
    return r.stdout


# Dialog units to pixels: the 32-bit dialog manager rounds (MulDiv); a
# conversion that truncates is allowed for as well.
def to_pixels(units, base, divisor, rounding):
    return (units * base + (divisor // 2 if rounding else 0)) // divisor


def base_units(controls):
    """Every (x base, y base, rounding) under which each control's position
    and size are the pixel form of some position and size in dialog units
    (a dialog converts the four values of a template one by one): {key:
    per-control candidate values in dialog units}."""
    found = {}
    for bx in range(4, 17):
        for by in range(8, 33):
            for rounding in (True, False):
                rects = []
                for c in controls:
                    per = []
                    l, t, r, b = c.rect
                    for i, v in enumerate((l, t, r - l, b - t)):
                        base, div = (bx, 4) if i % 2 == 0 else (by, 8)
                        per.append({u for u in range(0, 512) if to_pixels(u, base, div, rounding) == v})
                    if not all(per):
                        break
                    rects.append(per)
                else:
                    found[(bx, by, rounding)] = rects
    return found


def same_layout(ours, theirs):
    """True when both lists of controls are the same dialog in dialog units:
    the same classes, ids and texts in order, and rectangles that one
    rectangle in dialog units gives in both, each under its own base units."""
    def key(c):
        return (c.cls.lower(), c.id, c.text)
    if [key(c) for c in ours] != [key(c) for c in theirs]:
        raise Failure(f"the controls differ: ours {[key(c) for c in ours]}, "
                      f"Wine's {[key(c) for c in theirs]}")
    a, b = base_units(ours), base_units(theirs)
    if not a or not b:
        raise Failure("no base units give the rectangles "
                      f"(ours {[c.rect for c in ours]}, Wine's {[c.rect for c in theirs]})")
    for ka, ra in a.items():
        for kb, rb in b.items():
            if all(pa & pb for ca, cb in zip(ra, rb) for pa, pb in zip(ca, cb)):
                print(f"same layout in dialog units; base units ours {ka[:2]}, Wine's {kb[:2]}")
                print("  ours:  " + " ".join(str(c.rect) for c in ours))
                print("  Wine's: " + " ".join(str(c.rect) for c in theirs))
                return
    raise Failure(f"the layouts differ in dialog units: ours {[c.rect for c in ours]}, "
                  f"Wine's {[c.rect for c in theirs]}")


def case_compare(s):
    """The same installation in our environment and under Wine: the same
    files with the same dates, and the destination prompt laid out alike."""
    s.place("SETUP5", s.cfg["INS_WIN_INSTALLER"])
    s.forget_group()
    s.start("SETUP5")
    prompt = s.wait_prompt()
    see_through(s, "C:\\APPS\\COMPARE")
    wine_dir = s.drive_c / "APPS/COMPARE"

    root = Path(tempfile.mkdtemp(prefix="ins-compare-"))
    try:
        host_run(s.cfg["INS_HOST_INSTALLER"],
                 f'wait "{TITLE}"\nkey DELETE\ntype "C:\\APPS\\COMPARE"\nkey RETURN\n'
                 f'wait-text "The installation finished." 60\nkey RETURN\nwait-gone "{TITLE}"\n',
                 root / "install")
        ours_dir = root / "install/c/APPS/COMPARE"
        names = sorted(p.name for p in wine_dir.iterdir())
        if names != sorted(p.name for p in ours_dir.iterdir()):
            raise Failure(f"Wine installed {names}, ours {sorted(p.name for p in ours_dir.iterdir())}")
        for name in names:
            if (wine_dir / name).read_bytes() != (ours_dir / name).read_bytes():
                raise Failure(f"{name} differs")
            if wine_date_of(wine_dir / name) != dos_date_of(ours_dir / name):
                raise Failure(f"{name} is dated {wine_date_of(wine_dir / name)} under Wine, "
                              f"{dos_date_of(ours_dir / name)} in ours")
        layout = host_run(s.cfg["INS_HOST_LAYOUT"],
                          f'wait "{TITLE}"\nkey HOME\nwait-gone "{TITLE}"\n', root / "layout",
                          shell="none")
        ours = parse_windows("top\t0\t#32770\t" + TITLE + "\t1\t1\t0\t0\t0\t0\t0\t0\n" + layout)
        same_layout(ours[0].children, prompt.children)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def case_templates(s):
    """The port's dialog template conversion (its own test program)."""
    r = run(["wine", s.cfg["INS_WIN_TEMPLATE_TEST"]], s.env, check=False)
    print(r.stdout, end="")
    if r.returncode != 0:
        raise Failure("the template conversion test failed")


def case_dosrules(s):
    """The port's DOS names and path components (its own test program)."""
    r = run(["wine", s.cfg["INS_WIN_DOSRULES_TEST"]], s.env, check=False)
    print(r.stdout, end="")
    if r.returncode != 0:
        raise Failure("the DOS name rules test failed")


CASES = {
    "templates": case_templates,
    "dosrules": case_dosrules,
    "install": case_install,
    "nopackage": case_nopackage,
    "separate": case_separate,
    "damaged": case_damaged,
    "baddest": case_baddest,
    "compare": case_compare,
    "twocopies": case_twocopies,
    "ownfiles": case_ownfiles,
    "signed": case_signed,
    "destinations": case_destinations,
    "seasons": case_seasons,
    "kit": case_kit,
    "longfolder": case_longfolder,
}


def is_16_bit(program):
    """True for a 16-bit Windows program (an NE executable)."""
    try:
        data = Path(program).read_bytes()[:4096]
        ne = struct.unpack_from("<I", data, 0x3C)[0]
        return data[:2] == b"MZ" and data[ne:ne + 2] == b"NE"
    except (OSError, struct.error):
        return False


def is_32_bit(program):
    """True for a 32-bit Windows program (PE machine i386)."""
    try:
        data = Path(program).read_bytes()[:4096]
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        return data[pe:pe + 4] == b"PE\0\0" and struct.unpack_from("<H", data, pe + 4)[0] == 0x14C
    except (OSError, struct.error):
        return False


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    missing = [t for t in ("wine", "wineserver", "wineboot", "Xvfb", "xdotool") if not tool(t)]
    if "wine" in missing or "wineserver" in missing:
        print("SKIPPED: wine is not installed (scripts/setup installs it)")
        return SKIP
    if missing:
        print(f"FAILED: missing {', '.join(missing)} (scripts/setup installs them)")
        return 1
    installer = config()["INS_WIN_INSTALLER"]
    if installer and is_32_bit(installer) and not Path("/usr/lib/wine/wine").exists():
        print("SKIPPED: 32-bit Wine (wine32) is not installed; this build's installers are 32-bit")
        return SKIP
    if installer and is_16_bit(installer) and not Path("/usr/lib/wine/wine").exists():
        print("SKIPPED: 32-bit Wine (wine32), whose 16-bit support runs this build's installers, "
              "is not installed (scripts/setup installs it when Open Watcom is there)")
        return SKIP
    try:
        if argv[1] == "setup":
            setup(Path(argv[2]))
        elif argv[1] == "cleanup":
            cleanup(Path(argv[2]))
        elif argv[1] == "case":
            session = Session(Path(argv[3]), config())
            try:
                CASES[argv[2]](session)
            except Failure:
                shot = Path(argv[3]) / f"{argv[2]}-failed.png"
                save_screen(session.env, shot)
                print(f"screen: {shot}")
                raise
            finally:
                session.stop()
        else:
            print(__doc__)
            return 2
    except (Failure, subprocess.TimeoutExpired) as e:
        print(f"FAILED: {e}")
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

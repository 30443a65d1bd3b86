#!/usr/bin/env python3
"""End-to-end tests of the real window under Wine, on an X server of their
own (Xvfb), with Wine's Direct3D 12 over Vulkan on Mesa's lavapipe (fetched
by scripts/third-party.sh into third_party/lavapipe and chosen for these
processes only).

    window_e2e.py --build <windows build folder> shell
        The shell's commands, on the test window zvwindow.exe: where the
        window opens and how large, drag by the title area, resize from the
        edges (never below the minimum), minimise (no frames while
        minimised), a refused close, the close button, no frames while idle;
        Escape, Tab and Enter, and the clipboard.
    window_e2e.py --build <windows build folder> shell-2x
        The same window at 192 DPI: twice the pixels for the same points,
        and the pointer in points.
    window_e2e.py --build <windows build folder> program
        zarvelin.exe on a scenario machine: the window opens at 1000 x 700,
        shows the application's first frame, moves by its title bar and
        closes on WM_CLOSE. Prints
        the time from the start to the first frame on the screen and the CPU
        time of the idle window over 10 s.
    window_e2e.py --build <windows build folder> start-failure
        No Vulkan driver at all: the start fails, the program starts itself
        again once with "--software", and that copy shows the error box with
        the adapter error; the box is read and dismissed.
    window_e2e.py --build <windows build folder> device
        The renderer lets go of its device and makes it again, as after a
        lost device: the same picture afterwards, its texture included.
    window_e2e.py --build <windows build folder> road <scenario> <target>
        zarvelin.exe driven with xdotool through one removal on a scenario
        prefix with Word and Excel open: the tiles fill, the target is chosen,
        "go", the confirmation with the open programs' notice, "Yes, remove",
        the progress page (closing is refused), the result, "Report"; the
        copied report is the live run's of the same machine, and the machine
        afterwards holds what tests/scenarios/<scenario>/live-<target>.txt says.
    window_e2e.py --build <windows build folder> own-path
        The program's own path read by a program that lies in a folder
        deeper than MAX_PATH (the relaunch gives that path to the system).
    window_e2e.py --build <windows build folder> access-tree
        zarvelin.exe read by a screen reader's client from a second process
        (zvuia.exe, UI Automation's flat client functions): the window and
        every click area of its frame with its name and type, in English,
        after the language button (reached with the keyboard) in Ukrainian
        with the tiles' runtime ids unchanged, and an opened step's item rows
        as texts with their whole text as help.
    window_e2e.py --build <windows build folder> access-provider
        The provider's own interfaces in-process on a window of the shell
        (window_tests.exe): Invoke, SetFocus, GetFocus, hit tests, the focus
        and structure events, elements that vanished, the window's end.

Screenshots of what each test saw are written into its prefix's folder
(screens/*.png).
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402
import wine_e2e  # noqa: E402
from wine_e2e import Failure, check  # noqa: E402

SOURCE = wine_e2e.SOURCE
LAVAPIPE = os.path.join(SOURCE, "third_party", "lavapipe")
SCREEN_SIZE = (1600, 1000)
TITLE = "Zarvelin"

# The test window's colours (tests/e2e/tools/zvwindow.cpp) and the
# application's light background.
TEST_BACKGROUND = (0x2E, 0x86, 0xC1)
TEST_DRAG_ZONE = (0x1B, 0x4F, 0x72)
TEST_MINIMISE = (0xF1, 0xC4, 0x0F)
TEST_CLOSE = (0xC0, 0x39, 0x2B)
APP_BACKGROUND = (0xE6, 0xEA, 0xEE)
COPIED = "Зарвелін: copied \u2713"

NO_ADAPTER = "DirectX 12: немає адаптера / no adapter"


class XServer:
    """An Xvfb of the test's own, on a display number it picks itself."""

    def __init__(self, size=SCREEN_SIZE):
        self.size = size
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp"],
            pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        check(number.strip().isdigit(), "Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class WindowPrefix(wine_e2e.Prefix):
    """A test prefix whose Wine processes draw on the test's X server."""

    def __init__(self, build, name, display, vulkan=True):
        super().__init__(build, name)
        self.env["DISPLAY"] = display
        if vulkan:
            libs = os.path.join(LAVAPIPE, "usr", "lib", "x86_64-linux-gnu")
            self.env["VK_ICD_FILENAMES"] = os.path.join(LAVAPIPE, "lvp_icd.json")
            self.env["LD_LIBRARY_PATH"] = libs + (":" + self.env["LD_LIBRARY_PATH"]
                                                  if self.env.get("LD_LIBRARY_PATH") else "")
        else:
            # A Vulkan loader that finds no driver at all.
            self.env["VK_ICD_FILENAMES"] = os.path.join(self.path, "no-such-driver.json")
        self.screens = os.path.join(self.path, "screens")

    def prepare(self):
        # A prefix made without a display may hold the null graphics driver
        # as its choice; that must go before the first Wine process starts.
        user_reg = os.path.join(self.path, "user.reg")
        with open(user_reg, encoding="utf-8", errors="surrogateescape") as f:
            lines = f.read().split("\n")
        kept, section = [], ""
        for line in lines:
            if line.startswith("["):
                section = line
            if section.startswith("[Software\\\\Wine\\\\Drivers]") and line.startswith('"Graphics"='):
                continue
            kept.append(line)
        with open(user_reg, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write("\n".join(kept))
        # The fonts a Windows machine has: Wine keeps its own outside the
        # prefix, so they are copied in — the very files of the headless
        # twin's simulated fonts folder (tests/support/windows-fonts.txt).
        fonts = self.unix("C:\\windows\\Fonts")
        os.makedirs(fonts, exist_ok=True)
        for name, source in windows_fonts():
            target = os.path.join(fonts, name)
            if os.path.exists(target):
                os.unlink(target)  # a hard link into the base prefix
            shutil.copy2(source, target)

    def create(self):
        super().create()
        for tool in ("zvwindow.exe", "zvwin.exe", "zvrenderer.exe", "zvuia.exe"):
            shutil.copy2(os.path.join(self.build, "e2e-tools", tool), self.unix("C:\\zv"))
        os.makedirs(self.screens, exist_ok=True)

    # -- running and looking ------------------------------------------------
    def launch(self, *args, cwd="C:\\zv"):
        return subprocess.Popen(["wine", *args], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, cwd=self.unix(cwd))

    def zvwin(self, *args):
        """What zvwin.exe says (and its exit code)."""
        out = "C:\\zv\\zvwin.txt"
        code = self.wine("C:\\zv\\zvwin.exe", out, *args)
        with open(self.unix(out), encoding="utf-8") as f:
            return code, f.read()

    def processes(self, exe):
        """The Linux processes of this prefix running the program: pid and
        command line as Wine shows it."""
        found = {}
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    args = f.read().split(b"\0")
                with open("/proc/%s/environ" % pid, "rb") as f:
                    env = f.read().split(b"\0")
            except OSError:
                continue
            if ("WINEPREFIX=" + self.path).encode() not in env:
                continue
            if args and args[0].lower().endswith(exe.lower().encode()):
                found[int(pid)] = b" ".join(a for a in args if a).decode("utf-8", "replace")
        return found

    def uia_tree(self, title):
        """The window's tree as zvuia.exe reads it: the root's control type
        and name, and each element as a dictionary."""
        out = "C:\\zv\\zvuia.txt"
        code = self.wine("C:\\zv\\zvuia.exe", out, "tree", title)
        check(code == 0, "zvuia.exe could not read the window %r (exit code %d)" % (title, code))
        with open(self.unix(out), encoding="utf-8") as f:
            lines = [line.split("\t") for line in f.read().splitlines()]
        check(lines and lines[0][0] == "root" and lines[-1][0] == "found", "zvuia.exe wrote %r" % lines)
        elements = [dict(type=int(e[1]), runtime_id=e[2], name=e[3], help=e[4]) for e in lines[1:-1]]
        return (int(lines[0][1]), lines[0][2]), elements, int(lines[-1][1])

    def shoot(self, display, name):
        shot = screen.grab(display)
        shot.write_png(os.path.join(self.screens, name + ".png"))
        return shot


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_for(what, condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


class Pointer:
    """xdotool on the test's display; every move waits until the pointer is
    there, and drags go in small steps as a hand would."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def run(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def move(self, x, y):
        self.run("mousemove", "--sync", str(x), str(y))

    def key(self, name):
        self.run("key", name)
        time.sleep(0.2)

    def click(self, x, y):
        self.move(x, y)
        time.sleep(0.2)
        self.run("click", "1")

    def drag(self, start, end, steps=8):
        self.move(*start)
        time.sleep(0.2)
        self.run("mousedown", "1")
        time.sleep(0.3)
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
            time.sleep(0.05)
        time.sleep(0.3)
        self.run("mouseup", "1")
        time.sleep(0.5)


class Log:
    """The test window's log: the lines its frames wrote."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                return f.read().splitlines()
        except OSError:
            return []

    def frames(self):
        return sum(1 for line in self.lines() if line.startswith("frame "))

    def last_size(self):
        sizes = [line.split()[2] for line in self.lines() if line.startswith("frame ")]
        return sizes[-1] if sizes else None


def shown(display, colour, seconds=30):
    """The screen once a colour shows on it (a frame is on the screen a
    little after the frame itself ran)."""
    return wait_for("#%02X%02X%02X on the screen" % colour,
                    lambda: (lambda shot: shot if shot.bounding_box(colour) else None)(screen.grab(display)), seconds)


def window_box(shot, colour):
    box = shot.bounding_box(colour)
    check(box is not None, "no window of colour #%02X%02X%02X on the screen" % colour)
    return box


def centred(size, screen_size=SCREEN_SIZE):
    return ((screen_size[0] - size[0]) // 2, (screen_size[1] - size[1]) // 2)


# -- the tests ------------------------------------------------------------------

def test_shell(build):
    x = XServer()
    prefix = WindowPrefix(build, "window-shell", x.display)
    try:
        prefix.create()
        pointer = Pointer(x.display)
        log = Log(prefix.unix("C:\\zv\\zvwindow.log"))
        proc = prefix.launch("C:\\zv\\zvwindow.exe", "C:\\zv\\zvwindow.log", "--refuse-close", "1")
        wait_for("the test window's first frame", lambda: log.frames() >= 1, 120)
        shown(x.display, TEST_DRAG_ZONE)
        time.sleep(0.5)
        shot = prefix.shoot(x.display, "1-opened")
        left, top, right, bottom = window_box(shot, TEST_BACKGROUND)
        drag_zone = window_box(shot, TEST_DRAG_ZONE)
        # The background shows below the title area; the window is the union.
        window = (drag_zone[0], drag_zone[1], right, bottom)
        check(window == (*centred((1000, 700)), *[a + b for a, b in zip(centred((1000, 700)), (1000, 700))]),
              "the window opened at %r, not 1000 x 700 in the middle of the screen" % (window,))
        check(window_box(shot, TEST_MINIMISE) == (window[2] - 92, window[1], window[2] - 46, window[1] + 34),
              "the minimise button is not at the top right")
        check(window_box(shot, TEST_CLOSE) == (window[2] - 46, window[1], window[2], window[1] + 34),
              "the close button is not at the top right")
        check(log.last_size() == "1000x700", "the frame's size is %s" % log.last_size())
        # The texture, blended as premultiplied alpha over the background
        # (straight alpha would give about (73, 92, 109)), and the text.
        check("texture uploaded" in log.lines(), "the texture was refused")
        alpha = 128 / 255
        want = tuple(round(c + b * (1 - alpha)) for c, b in zip((100, 50, 25), TEST_BACKGROUND))
        got = shot.pixel(window[0] + 40, window[1] + 120)
        check(all(abs(a - b) <= 2 for a, b in zip(got, want)), "the texture shows as %r, not %r" % (got, want))
        text = shot.crop(window[0] + 20, window[1] + 160, window[0] + 220, window[1] + 176)
        check(text.bounding_box((255, 255, 255), tolerance=40) is not None, "no text at (20, 160)")

        # Keys: Escape reaches the frame; Tab focuses the copy button (the
        # first of the chain) and Enter presses it: its text goes to the
        # clipboard as UTF-16.
        pointer.key("Escape")
        wait_for("Escape in the frame", lambda: "escape 1" in log.lines(), 10)
        pointer.key("Tab")
        pointer.key("Return")
        wait_for("the copy button", lambda: any(line.startswith("copied") for line in log.lines()), 10)
        check("copied yes" in log.lines(), "the clipboard write failed: %r" % log.lines()[-3:])
        code, text = prefix.zvwin("clipboard", "-")
        check(code == 0 and text == COPIED, "the clipboard holds %r" % text)
        time.sleep(0.5)

        # Idle: no frame without a reason.
        frames = log.frames()
        time.sleep(2)
        check(log.frames() == frames, "frames while nothing changed: %d" % (log.frames() - frames))

        # Drag by the title area.
        wx, wy = window[0], window[1]
        pointer.drag((wx + 100, wy + 30), (wx + 200, wy + 80))
        check("drag" in log.lines(), "the drag zone did not start a drag")
        shot = prefix.shoot(x.display, "2-dragged")
        moved = window_box(shot, TEST_DRAG_ZONE)
        check(moved[:2] == (wx + 100, wy + 50), "after the drag the window is at %r, not %r" %
              (moved[:2], (wx + 100, wy + 50)))
        wx, wy = moved[0], moved[1]

        # Resize from the east edge, then from the south-east corner, then
        # try to make it smaller than the minimum.
        pointer.drag((wx + 998, wy + 300), (wx + 1118, wy + 300))
        check(log.last_size() == "1120x700", "after the east resize the frame is %s" % log.last_size())
        pointer.drag((wx + 1118, wy + 698), (wx + 1058, wy + 758))
        check(log.last_size() == "1060x760", "after the south-east resize the frame is %s" % log.last_size())
        shot = prefix.shoot(x.display, "3-resized")
        box = window_box(shot, TEST_BACKGROUND)
        check((box[2] - wx, box[3] - wy) == (1060, 760), "the window on the screen is %r" % (box,))
        pointer.drag((wx + 1058, wy + 400), (wx + 600, wy + 400))
        check(log.last_size() == "900x760", "below the minimum width the frame is %s" % log.last_size())
        pointer.drag((wx + 450, wy + 758), (wx + 450, wy + 500))
        check(log.last_size() == "900x640", "below the minimum height the frame is %s" % log.last_size())
        lines = log.lines()
        for zone in ("resize 3", "resize 5", "resize 1"):
            check(zone in lines, "no %s in the log" % zone)

        # A close the frame refuses keeps the window; the close button then
        # closes it.
        prefix.zvwin("close", TITLE)
        wait_for("the refused close", lambda: "close refused" in log.lines(), 10)
        time.sleep(0.5)
        code, count = prefix.zvwin("count", TITLE)
        check(count.strip() == "1" and proc.poll() is None, "a refused close closed the window")
        shot = prefix.shoot(x.display, "4-close-refused")
        wx, wy = window_box(shot, TEST_DRAG_ZONE)[:2]
        pointer.click(wx + 900 - 23, wy + 17)
        code = proc.wait(timeout=30)
        lines = log.lines()
        check("close clicked" in lines and "close" in lines and lines[-1] == "ended",
              "the close button did not end the window: %r" % lines[-4:])
        check(code == 0, "zvwindow.exe ended with %d" % code)
        frames = log.frames()

        # Minimise: the system's state, and no frames until restored, though
        # the window asks for one every 200 ms (--tick) as an animation would.
        proc = prefix.launch("C:\\zv\\zvwindow.exe", "C:\\zv\\zvwindow-tick.log", "--tick")
        log = Log(prefix.unix("C:\\zv\\zvwindow-tick.log"))
        wait_for("the ticking window's first frame", lambda: log.frames() >= 1, 120)
        shown(x.display, TEST_DRAG_ZONE)
        shot = prefix.shoot(x.display, "5-ticking")
        wx, wy = window_box(shot, TEST_DRAG_ZONE)[:2]
        code, state = prefix.zvwin("state", TITLE)
        check(code == 0 and state.startswith("normal"), "before minimising: %r" % state)
        pointer.click(wx + 1000 - 70, wy + 17)
        wait_for("the minimise command", lambda: "minimise" in log.lines(), 10)
        time.sleep(0.5)
        code, state = prefix.zvwin("state", TITLE)
        check(state.startswith("iconic"), "after the minimise button the window is %r" % state)
        minimised = log.frames()
        time.sleep(2)
        check(log.frames() == minimised, "frames while minimised: %d" % (log.frames() - minimised))
        prefix.zvwin("restore", TITLE)
        wait_for("frames after restoring", lambda: log.frames() > minimised + 3, 10)
        code, state = prefix.zvwin("state", TITLE)
        check(state.startswith("normal"), "after restoring: %r" % state)
        # The system's close request closes a window that does not refuse it.
        prefix.zvwin("close", TITLE)
        code = proc.wait(timeout=30)
        check(code == 0 and log.lines()[-2:] == ["close", "ended"], "WM_CLOSE: %r" % log.lines()[-3:])
        print("shell: opened at 1000x700 in the middle, drag, resize (east, south-east, minimum), minimise, "
              "refused close, close button, WM_CLOSE: as expected (%d frames, %d while ticking)" %
              (frames, log.frames()))
    finally:
        prefix.close()
        x.stop()


def test_shell_2x(build):
    """At 192 DPI the window keeps its logical size with twice the pixels,
    and the pointer's pixels become points: the title area drags, an edge
    resizes by half its pixels, the close button closes."""
    x = XServer((2400, 1600))
    prefix = WindowPrefix(build, "window-shell-2x", x.display)
    try:
        prefix.create()
        check(prefix.wine("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                          "/d", "192", "/f") == 0, "reg add failed")
        pointer = Pointer(x.display)
        log = Log(prefix.unix("C:\\zv\\zvwindow.log"))
        proc = prefix.launch("C:\\zv\\zvwindow.exe", "C:\\zv\\zvwindow.log")
        wait_for("the test window's first frame", lambda: log.frames() >= 1, 120)
        shown(x.display, TEST_DRAG_ZONE)
        time.sleep(0.5)
        shot = prefix.shoot(x.display, "1-opened-2x")
        drag_zone = window_box(shot, TEST_DRAG_ZONE)
        box = window_box(shot, TEST_BACKGROUND)
        window = (drag_zone[0], drag_zone[1], box[2], box[3])
        left, top = centred((2000, 1400), x.size)
        check(window == (left, top, left + 2000, top + 1400), "at 2x the window is %r" % (window,))
        check(drag_zone[3] - drag_zone[1] == 128, "the title area is %d pixels high" % (drag_zone[3] - drag_zone[1]))
        check(window_box(shot, TEST_CLOSE) == (window[2] - 92, window[1], window[2], window[1] + 68),
              "the close button at 2x is %r" % (window_box(shot, TEST_CLOSE),))
        check(log.last_size() == "1000x700", "the frame's logical size at 2x is %s" % log.last_size())
        pointer.drag((left + 200, top + 60), (left + 100, top + 20))
        moved = window_box(prefix.shoot(x.display, "2-dragged-2x"), TEST_DRAG_ZONE)
        check(moved[:2] == (left - 100, top - 40), "after the drag at 2x the window is at %r" % (moved[:2],))
        left, top = moved[:2]
        pointer.drag((left + 1996, top + 700), (left + 2196, top + 700))
        check(log.last_size() == "1100x700", "after an east resize of 200 pixels at 2x the frame is %s" %
              log.last_size())
        pointer.click(left + 2200 - 40, top + 30)
        code = proc.wait(timeout=30)
        check(code == 0 and "close clicked" in log.lines(), "the close button at 2x: %r" % log.lines()[-3:])
        print("shell-2x: 2000x1400 pixels for 1000x700 points; drag, resize and the close button in points")
    finally:
        prefix.close()
        x.stop()


def test_program(build):
    x = XServer()
    prefix = WindowPrefix(build, "window-program", x.display)
    try:
        prefix.create()
        prefix.load("c2r365")
        size = (1000, 700)
        left, top = centred(size)
        started = time.monotonic()
        proc = prefix.launch("C:\\zv\\zarvelin.exe")

        def first_frame():
            # The margin left of the tiles shows the window's background.
            shot = screen.grab(x.display)
            return shot if shot.pixel(left + 10, top + size[1] // 2) == APP_BACKGROUND else None

        shot = wait_for("the application's first frame", first_frame, 120)
        seconds_to_frame = time.monotonic() - started
        shot.write_png(os.path.join(prefix.screens, "1-first-frame.png"))
        code, state = prefix.zvwin("state", TITLE)
        check(state.split() == ["normal", str(left), str(top), str(left + size[0]), str(top + size[1])],
              "the window is %r, not 1000 x 700 in the middle of the screen" % state)
        # On the screen: the background up to the window's outline (1 point,
        # drawn inside the edge), nothing of it outside.
        box = window_box(shot, APP_BACKGROUND)
        check(all(abs(a - b) <= 2 for a, b in zip(box, (left, top, left + size[0], top + size[1]))),
              "the window's background shows at %r" % (box,))
        check(shot.pixel(left - 1, top + 100) == (0, 0, 0) and shot.pixel(left + size[0], top + 100) == (0, 0, 0),
              "the window reaches beyond its rectangle")
        pids = prefix.processes("zarvelin.exe")
        check(len(pids) == 1, "zarvelin.exe processes: %r" % pids)
        pid = next(iter(pids))

        # Idle: the CPU time of ten seconds with nothing to do, once the
        # first check has filled the tiles.
        time.sleep(8)
        before = cpu_seconds(pid)
        time.sleep(10)
        idle = cpu_seconds(pid) - before
        prefix.shoot(x.display, "2-idle")

        # The application's own title bar moves the window.
        Pointer(x.display).drag((left + 500, top + 30), (left + 420, top + 90))
        code, state = prefix.zvwin("state", TITLE)
        check(state.split()[1:3] == [str(left - 80), str(top + 60)], "after a drag by the title bar: %r" % state)
        prefix.shoot(x.display, "3-dragged")

        code, _ = prefix.zvwin("close", TITLE)
        check(code == 0, "no window titled %s" % TITLE)
        code = proc.wait(timeout=30)
        check(code == 0, "zarvelin.exe ended with %d after WM_CLOSE" % code)
        check(not prefix.processes("zarvelin.exe"), "zarvelin.exe still runs after WM_CLOSE")
        print("program: the window opened at 1000x700 with its first frame, moved by its title bar and closed "
              "on WM_CLOSE")
        print("program: %.2f s from the start to the first frame on the screen" % seconds_to_frame)
        print("program: %.3f s of CPU time in 10 s of an idle window" % idle)
    finally:
        prefix.close()
        x.stop()


def test_start_failure(build):
    x = XServer()
    prefix = WindowPrefix(build, "window-start-failure", x.display, vulkan=False)
    try:
        prefix.create()
        seen = {}
        proc = prefix.launch("C:\\zv\\zarvelin.exe")

        def box_shown():
            seen.update(prefix.processes("zarvelin.exe"))
            code, count = prefix.zvwin("count", TITLE)
            return count.strip() != "0"

        wait_for("the error box", box_shown, 120)
        time.sleep(0.5)
        seen.update(prefix.processes("zarvelin.exe"))
        prefix.shoot(x.display, "1-error-box")
        code = proc.wait(timeout=30)
        check(code == 0, "the first copy ended with %d" % code)
        running = prefix.processes("zarvelin.exe")
        check(len(running) == 1, "while the box shows, zarvelin.exe processes: %r" % running)
        relaunched = next(iter(running.values()))
        check(relaunched.endswith("zarvelin.exe --software"), "the relaunched copy runs as %r" % relaunched)
        check(len(seen) == 2 and sum(1 for c in seen.values() if c.endswith("--software")) == 1,
              "zarvelin.exe processes seen: %r" % seen)
        code, count = prefix.zvwin("count", TITLE)
        check(count.strip() == "1", "%s windows: %s" % (TITLE, count.strip()))
        code, text = prefix.zvwin("box", TITLE)
        check(NO_ADAPTER in text, "the box says %r" % text)
        check(text.startswith(("Не вдалося відкрити вікно програми.\n\n", "The program window could not be opened.\n\n")),
              "the box says %r" % text)
        wait_for("the relaunched copy to end", lambda: not prefix.processes("zarvelin.exe"), 30)
        print("start-failure: no Vulkan driver: one relaunch with --software, then the error box %r, dismissed"
              % text.replace("\n", "\\n"))
    finally:
        prefix.close()
        x.stop()


def test_device(build):
    x = XServer()
    prefix = WindowPrefix(build, "window-device", x.display)
    orange, purple = (0xE6, 0x7E, 0x22), (0x8E, 0x44, 0xAD)
    try:
        prefix.create()
        log = Log(prefix.unix("C:\\zv\\zvrenderer.log"))
        proc = prefix.launch("C:\\zv\\zvrenderer.exe", "C:\\zv\\zvrenderer.log")
        wait_for("the first frames", lambda: "drawn" in log.lines() or proc.poll() is not None, 120)
        check("drawn" in log.lines(), "the renderer did not draw: %r" % log.lines())
        shown(x.display, purple)
        before = prefix.shoot(x.display, "1-before")
        wait_for("the device made again", lambda: "drawn again" in log.lines() or "recreate failed" in log.lines(), 60)
        check(log.lines()[1] == "recreated 1", "the device: %r" % log.lines())
        time.sleep(0.5)
        after = prefix.shoot(x.display, "2-after")
        for shot, when in ((before, "before"), (after, "after")):
            check(shot.bounding_box(orange) == (50, 50, 350, 250), "%s: the background at %r" %
                  (when, shot.bounding_box(orange)))
            check(shot.bounding_box(purple) == (70, 70, 170, 170), "%s: the texture at %r" %
                  (when, shot.bounding_box(purple)))
        prefix.zvwin("close", "zvrenderer")
        code = proc.wait(timeout=30)
        check(code == 0 and log.lines()[-1] == "ended", "zvrenderer: %d, %r" % (code, log.lines()))
        print("device: the same picture before and after the device was made again")
    finally:
        prefix.close()
        x.stop()


def test_own_path(build):
    prefix = wine_e2e.Prefix(build, "own-path")
    prefix.create()
    try:
        folder = "C:\\zv\\deep"
        while len(folder) < 600:
            folder += "\\a folder of some forty characters"
        os.makedirs(prefix.unix(folder))
        shutil.copy2(os.path.join(build, "tests", "zvtool_relaunch.exe"), prefix.unix(folder))
        tool = folder + "\\zvtool_relaunch.exe"
        # Started from the Unix side: a Windows program under Wine cannot start
        # one this deep (its process start keeps to MAX_PATH).
        subprocess.run(["wine", prefix.unix(tool), "own-path"], env=prefix.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        with open(prefix.unix(folder + "\\own.log"), encoding="utf-8") as f:
            own = f.read()
        check(own.lower() == tool.lower(), "the own path read as %r" % own)
        print("own-path: a %d-character own path read whole" % len(own))
    finally:
        prefix.close()


# -- the road of one removal -------------------------------------------------------
# Places in the 1000 x 700 window, in points from its top-left corner: the
# main panel's bar line with the bar in and slid up, the Everything tile, the
# notice of the open programs on the confirmation page.
BAR_IN, BAR_OUT = 594, 502
EVERYTHING_TILE = (166, 562)
NOTICE = (700, 172)
RED, DARK_BUTTON, DARK_STRIP = (0xD7, 0x26, 0x3D), (0x34, 0x3A, 0x40), (0x14, 0x17, 0x1A)
NOTICE_FILL = (0xF8, 0xE6, 0xBD)
OFFICE16 = "C:\\Program Files\\Microsoft Office\\root\\Office16\\"
OPEN_PROGRAMS = ("WINWORD.EXE", "EXCEL.EXE")
# What the test holds to look at the running removal: the product's
# uninstaller (one product), or the first call of sc.exe (Everything).
HOLD = {True: "C:\\zv\\uninstaller.hold", False: "C:\\zv\\sc.hold"}


def open_programs(prefix):
    """Word and Excel open: zvidle.exe copied over the scenario's files and
    started there."""
    procs = []
    for exe in OPEN_PROGRAMS:
        path = OFFICE16 + exe
        os.unlink(prefix.unix(path))
        shutil.copy2(prefix.unix("C:\\zv\\zvidle.exe"), prefix.unix(path))
        procs.append(subprocess.Popen(["wine", path], env=prefix.env, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # One after the other: the process list (and so the report's order of
        # the programs closed) then follows this order in every prefix.
        wait_for(exe + " running", lambda: WindowPrefix.processes(prefix, exe), 60)
    return procs


def button(shot, window, bar_y, colour):
    """The bar's button of that fill, as the screen box of its fill along a
    row just under its top edge (above its label, where anti-aliased text
    cannot stand in for it); the rightmost such button, or None."""
    left, top = window
    y = top + bar_y - 15
    runs, start = [], None
    for x in range(left + 332, left + 981):
        hit = all(abs(a - b) <= 2 for a, b in zip(shot.pixel(x, y), colour))
        if hit and start is None:
            start = x
        elif not hit and start is not None:
            runs.append((start, x))
            start = None
    runs = [r for r in runs if r[1] - r[0] >= 24]
    return (runs[-1][0], top + bar_y - 19, runs[-1][1], top + bar_y + 19) if runs else None


def windows_fonts():
    """(Windows file name, file on this machine) of the test machines' fonts
    folder."""
    fonts = []
    with open(os.path.join(SOURCE, "tests", "support", "windows-fonts.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                name, source = line.split()[:2]
                fonts.append((name, source))
    return fonts


def centre(box):
    return ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)


def test_road(build, scenario, target):
    """zarvelin.exe driven as a user would, on a scenario prefix with Word and
    Excel open: the tiles fill; the target is chosen; "go", the confirmation
    with the notice of the open programs, "Yes, remove"; the progress page
    (held in the uninstaller's wait for one product, in the first call of
    sc.exe for Everything), where closing is refused; the result; "Report" copies the same report as a live run of
    the same machine (zvlive.exe on a prefix of its own); afterwards the
    machine holds what the live-run expectation says."""
    single = target != "everything"
    reference = wine_e2e.Prefix(build, "road-%s-%s-live" % (scenario, target))
    reference.create()
    procs = []
    try:
        reference.load(scenario)
        wine_e2e.place_uninstallers(build, reference, scenario)
        procs += open_programs(reference)
        code, live = wine_e2e.run_live(reference, target)
        check(code == 0, "zvlive ended with %d:\n%s" % (code, live))
    finally:
        reference.close()

    x = XServer()
    prefix = WindowPrefix(build, "road-%s-%s" % (scenario, target), x.display)
    prefix.env["LANG"] = "en_US.UTF-8"  # the window in English, as the live run's report
    try:
        prefix.create()
        prefix.load(scenario)
        wine_e2e.place_uninstallers(build, prefix, scenario)
        procs += open_programs(prefix)
        open(prefix.unix(HOLD[single]), "w").close()
        before = prefix.snapshot()
        pointer = Pointer(x.display)
        rest = lambda: pointer.move(window[0] + 10, window[1] + 350)  # noqa: E731 (the pointer off every control)
        proc = prefix.launch("C:\\zv\\zarvelin.exe", cwd="C:\\windows\\system32")
        left, top = centred((1000, 700))
        window = (left, top)

        # The tiles fill and the selected target's preview arrives: its
        # remove button stands in the bar.
        wait_for("the first preview", lambda: button(screen.grab(x.display), window, BAR_IN, RED), 180)
        time.sleep(1)
        prefix.shoot(x.display, "1-checked")
        if target == "everything":
            pointer.click(left + EVERYTHING_TILE[0], top + EVERYTHING_TILE[1])
            rest()
            time.sleep(1)
            prefix.shoot(x.display, "2-everything-chosen")

        # "go": the confirmation page names the open programs in its notice.
        go = button(screen.grab(x.display), window, BAR_IN, RED)
        check(go is not None, "no remove button")
        pointer.click(*centre(go))
        rest()
        shot = wait_for("the confirmation page",
                        lambda: (lambda s: s if s.pixel(left + NOTICE[0], top + NOTICE[1]) == NOTICE_FILL else None)(
                            screen.grab(x.display)), 30)
        shot.write_png(os.path.join(prefix.screens, "3-confirmation.png"))
        yes = button(shot, window, BAR_IN, RED)
        check(yes is not None and button(shot, window, BAR_IN, DARK_BUTTON) is not None,
              "the confirmation page has not its two buttons")

        # "Yes, remove": the progress page, the bar slid up.
        pointer.click(*centre(yes))
        rest()
        # The progress page: the bar slid up ("Stop waiting" in it while the
        # uninstaller is waited for).
        # (left of the status line, which starts 20 inside the panel)
        wait_for("the progress page", lambda: screen.grab(x.display).pixel(left + 340, top + BAR_OUT) == DARK_STRIP, 60)
        if single:
            wait_for("Stop waiting", lambda: button(screen.grab(x.display), window, BAR_OUT, DARK_BUTTON), 120)
        time.sleep(1)
        prefix.shoot(x.display, "4-progress")
        # Closing is refused while the run goes on.
        prefix.zvwin("close", TITLE)
        time.sleep(1)
        code, count = prefix.zvwin("count", TITLE)
        check(proc.poll() is None and count.strip() == "1", "the window closed during the run")
        prefix.shoot(x.display, "5-close-refused")
        os.unlink(prefix.unix(HOLD[single]))

        # The result: "Restart" (red) and "Report" (dark) in the slid bar.
        shot = wait_for("the result", lambda: (lambda s: s if button(s, window, BAR_OUT, RED) else None)(
            screen.grab(x.display)), 600)
        time.sleep(1.5)
        shot = prefix.shoot(x.display, "6-result")
        report = button(shot, window, BAR_OUT, DARK_BUTTON)
        check(report is not None and report[2] < button(shot, window, BAR_OUT, RED)[0],
              "no Report button left of Restart")
        pointer.click(*centre(report))
        rest()
        out = "C:\\zv\\clipboard.txt"
        wait_for("the report on the clipboard", lambda: prefix.wine("C:\\zv\\zvwin.exe", out, "clipboard", "-") == 0,
                 10)
        prefix.shoot(x.display, "7-report-copied")
        with open(prefix.unix(out), "rb") as f:
            copied = f.read().decode("utf-8")
        check(copied == live, "the copied report differs from the live run's:\n" +
              wine_e2e.diff_text(live.encode(), copied.encode()))

        # Closing works once the run is over.
        prefix.zvwin("close", TITLE)
        code = proc.wait(timeout=60)
        check(code == 0, "zarvelin.exe ended with %d" % code)
        after = prefix.snapshot()
        failures = wine_e2e.live_failures(scenario, target, before, after)
        check(not failures, "\n".join(failures) + "\n--- report:\n" + copied)
        print("road %s %s: checked, confirmed with the open programs' notice, removed (closing refused while it ran); "
              "the copied report is the live run's (%d lines); the machine as the live run leaves it; screens in %s" %
              (scenario, target, copied.count("\r\n"), prefix.screens))
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
                p.wait()


BUTTON, TEXT, WINDOW = 50000, 50020, 50032
# The frame's click areas before the main view's (the title bar's two
# buttons, the four tiles) and the footer's three, by language.
TITLE_AND_TILES = {
    "en": ["Minimise", "Close", "Office", "Visio", "Project", "Everything"],
    "uk": ["Згорнути", "Закрити", "Office", "Visio", "Project", "Усе разом"],
}
FOOTER = {
    "en": ["About", "Switch theme", "Language: switch to Ukrainian"],
    "uk": ["Про програму", "Перемкнути тему", "Мова: перемкнути на English"],
}


def check_tree(prefix, language):
    """Reads the program's window as a screen reader would and checks it
    against what the frame shows in that language; gives back the
    elements."""
    (root_type, root_name), elements, found = prefix.uia_tree(TITLE)
    check((root_type, root_name) == (WINDOW, TITLE), "the root is %r" % ((root_type, root_name),))
    names = [e["name"] for e in elements]
    check(names[:6] == TITLE_AND_TILES[language], "the title bar and the tiles read as %r" % names[:6])
    check(names[-3:] == FOOTER[language], "the footer reads as %r" % names[-3:])
    check(all(e["type"] in (BUTTON, TEXT) and e["name"] for e in elements),
          "an element without a name or of another type: %r" % elements)
    check(all(e["type"] == BUTTON for e in elements[:6] + elements[-3:]), "the buttons read as %r" % elements)
    # Runtime ids: the window's part, then the area's identity; one each.
    ids = [e["runtime_id"] for e in elements]
    check(len(set(ids)) == len(ids), "runtime ids repeat: %r" % ids)
    check(len({i.rsplit(".", 1)[0] for i in ids}) == 1, "the elements' runtime ids lie under different windows: %r" % ids)
    check(found == len(elements), "a search finds %d elements, the walk %d" % (found, len(elements)))
    return elements


def test_access_tree(build):
    x = XServer()
    prefix = WindowPrefix(build, "window-access-tree", x.display)
    try:
        prefix.create()
        prefix.load("c2r365")
        left, top = centred((1000, 700))
        proc = prefix.launch("C:\\zv\\zarvelin.exe")
        wait_for("the application's first frame",
                 lambda: screen.grab(x.display).pixel(left + 10, top + 350) == APP_BACKGROUND, 120)
        # The check fills the main view's step list.
        wait_for("the main view's buttons", lambda: "Report" in [e["name"] for e in prefix.uia_tree(TITLE)[1]], 60)
        english = check_tree(prefix, "en")
        prefix.shoot(x.display, "1-english")

        # The language button is the last of the focus chain: Shift+Tab from
        # nowhere reaches it, Enter presses it.
        pointer = Pointer(x.display)
        pointer.key("shift+Tab")
        pointer.key("Return")
        # The previews are made again in Ukrainian; the step list stays.
        step = "Ярлики"
        wait_for("the Ukrainian names", lambda: {TITLE_AND_TILES["uk"][0], "Звіт", step} <=
                 {e["name"] for e in prefix.uia_tree(TITLE)[1]}, 30)
        ukrainian = check_tree(prefix, "uk")
        prefix.shoot(x.display, "2-ukrainian")
        for before, after in zip(english[2:6], ukrainian[2:6]):
            check(before["runtime_id"] == after["runtime_id"],
                  "the tile %s changed its runtime id with the language: %s, then %s" %
                  (after["name"], before["runtime_id"], after["runtime_id"]))

        # A step opened with the keyboard shows its items as texts whose help
        # is the item's whole text.
        buttons = [e["name"] for e in ukrainian if e["type"] == BUTTON]
        for _ in range(buttons.index(step) + 1):
            pointer.key("Tab")
        pointer.key("Return")
        wait_for("the step's items", lambda: any(e["type"] == TEXT for e in prefix.uia_tree(TITLE)[1]), 30)
        opened = check_tree(prefix, "uk")
        prefix.shoot(x.display, "3-step-opened")
        items = [e for e in opened if e["type"] == TEXT]
        check(all(e["name"].startswith("ярлик: ") for e in items), "another step opened: %r" % items)
        check(all(e["help"] and e["name"].endswith(e["help"]) for e in items),
              "item rows without their whole text as help: %r" % items)

        prefix.zvwin("close", TITLE)
        code = proc.wait(timeout=30)
        check(code == 0, "zarvelin.exe ended with %d" % code)
        print("access-tree: %d elements in English, the same in Ukrainian with the tiles' runtime ids kept, %d "
              "item rows of the step %r with their texts as help" % (len(english), len(items), step))
        for e in opened:
            print("  %s %s %r%s" % ("button" if e["type"] == BUTTON else "text  ", e["runtime_id"], e["name"],
                                   " help %r" % e["help"] if e["help"] else ""))
    finally:
        prefix.close()
        x.stop()


def test_access_provider(build):
    """The in-process tests at 96 DPI; the tree's rectangles and hit tests
    again at 192 DPI, where a point is two pixels."""
    summary = []
    for dpi, size, tests in ((96, SCREEN_SIZE, "*"), (192, (2400, 1600), "*TheWindowIsTheRoot*")):
        x = XServer(size)
        prefix = WindowPrefix(build, "window-access-provider-%d" % dpi, x.display)
        try:
            prefix.create()
            if dpi != 96:
                check(prefix.wine("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                                  "/d", str(dpi), "/f") == 0, "reg add failed")
            shutil.copy2(os.path.join(build, "tests", "window_tests.exe"), prefix.unix("C:\\zv"))
            output = os.path.join(prefix.path, "window_tests.out")
            # The output goes to a file: Wine's long-lived processes would
            # hold a pipe open.
            with open(output, "wb") as out:
                code = subprocess.run(["wine", "C:\\zv\\window_tests.exe", "--gtest_filter=" + tests,
                                       "--gtest_output=xml:C:\\zv\\window_tests.xml"], env=prefix.env,
                                      stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, timeout=540,
                                      cwd=prefix.unix("C:\\zv")).returncode
            with open(output, encoding="utf-8", errors="replace") as f:
                lines = [line.rstrip() for line in f if line.strip()]
            check(code == 0, "window_tests.exe at %d DPI failed (%d):\n%s" % (dpi, code, "\n".join(lines[-60:])))
            passed = [line.split("]", 1)[1].split("(")[0].strip() for line in lines if line.startswith("[       OK ]")]
            check(passed, "window_tests.exe ran no test:\n%s" % "\n".join(lines[-20:]))
            with open(prefix.unix("C:\\zv\\window_tests.xml"), encoding="utf-8") as f:
                xml = f.read()
            scale = "%.6f" % (dpi / 96)
            check('name="pixels_per_point" value="%s"' % scale in xml, "at %d DPI the window is not at %s pixels per point" %
                  (dpi, scale))
            summary.append("%d at %d DPI" % (len(passed), dpi))
            if dpi == 96:
                print("access-provider: " + ", ".join(passed))
        finally:
            prefix.close()
            x.stop()
    print("access-provider: tests passed: " + ", ".join(summary))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("what", choices=("shell", "shell-2x", "program", "start-failure", "own-path", "device",
                                         "access-tree", "access-provider", "road"))
    parser.add_argument("scenario", nargs="?")
    parser.add_argument("target", nargs="?")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    tests = {"shell": test_shell, "shell-2x": test_shell_2x, "program": test_program,
             "start-failure": test_start_failure, "own-path": test_own_path, "device": test_device,
             "road": lambda b: test_road(b, args.scenario, args.target),
             "access-tree": test_access_tree, "access-provider": test_access_provider}

    def chosen():
        check(os.path.exists(os.path.join(LAVAPIPE, "lvp_icd.json")), "lavapipe is missing: run scripts/setup.sh")
        tests[args.what](build)
    return wine_e2e.outcome(chosen)


if __name__ == "__main__":
    sys.exit(main())

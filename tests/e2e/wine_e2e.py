#!/usr/bin/env python3
"""End-to-end tests of zarvelin.exe under Wine.

Each test gets a prefix of its own, copied from a base prefix that has no
drive mapped to the host's file system (only C:), with the Wine user named
"tester" like the simulation's base machine. A scenario machine is filled in
(registry import, then files and shell links made by a Windows tool of ours),
zarvelin.exe runs the check, and the report is compared with the expected
text that the simulation tests use (all but the first line, which names the
Windows of the prefix). Around every check the prefix's registry and file
tree are taken down before and after, and must not differ.

    wine_e2e.py --build <windows build folder> base
    wine_e2e.py --build <windows build folder> scenario <name>
    wine_e2e.py --build <windows build folder> options
    wine_e2e.py --build <windows build folder> live <scenario> <target>
    wine_e2e.py --build <windows build folder> series <scenario>
    wine_e2e.py --build <windows build folder> demo [scenario]

"base" makes the base prefix that the others copy (they make it too when it
is missing, but several tests at once must not): ctest runs it first, and the
tests, each in a prefix of its own, may then run side by side.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENARIOS = os.path.join(SOURCE, "tests", "scenarios")

# The report cases: (product, lang, user) and the expected file of each; the
# same list as the simulation's report test.
REPORT_CASES = [
    ("office", "en", False), ("visio", "en", False), ("project", "en", False),
    ("", "en", False), ("office", "uk", True), ("", "uk", False), ("", "en", True),
]

# Registry trees that Wine itself keeps changing while programs run; they say
# nothing about what the program did (Wine's console keeps its settings in
# HKCU\Console once a program opens a console window: an uninstaller that
# the window starts does).
VOLATILE_KEYS = (
    "[HKEY_CURRENT_USER\\Console",
    "[HKEY_CURRENT_USER\\Software\\Wine",
    "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager\\Environment",
    "[HKEY_LOCAL_MACHINE\\Software\\Wine",
)


class Prefix:
    def __init__(self, build, name):
        self.build = build
        self.path = os.path.join(build, "e2e", name)
        self.env = dict(os.environ)
        for var in ("DISPLAY", "WAYLAND_DISPLAY"):
            self.env.pop(var, None)
        # Our sc.exe and schtasks.exe (copied into System32) run, not Wine's.
        self.env.update(WINEPREFIX=self.path, WINEDEBUG="-all", USER="tester",
                        WINEDLLOVERRIDES="mscoree,mshtml=;sc.exe,schtasks.exe=n")

    # -- setting up ---------------------------------------------------------
    @staticmethod
    def base(build):
        base = os.path.join(build, "e2e-base")
        if not os.path.exists(os.path.join(base, "system.reg")):
            env = dict(os.environ, WINEPREFIX=base, WINEDEBUG="-all", USER="tester",
                       WINEDLLOVERRIDES="mscoree,mshtml=")
            for var in ("DISPLAY", "WAYLAND_DISPLAY"):
                env.pop(var, None)
            shutil.rmtree(base, ignore_errors=True)
            run(["wineboot", "-i"], env)
            run(["wine", "winecfg.exe", "-v", "win10"], env)
            run(["wineserver", "-w"], env)
            # Nothing of the host's file system is reachable from the prefix.
            for drive in os.listdir(os.path.join(base, "dosdevices")):
                if drive != "c:":
                    os.unlink(os.path.join(base, "dosdevices", drive))
        real_folders_only(os.path.join(base, "drive_c"))
        return base

    def copy_base(self):
        base = Prefix.base(self.build)
        if os.path.exists(self.path):
            self.close()  # a server left from an earlier run of this test
        shutil.rmtree(self.path, ignore_errors=True)
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        # Hard links keep the copy cheap; files Wine rewrites are replaced by
        # renaming, and the registry files are real copies.
        run(["cp", "-al", base, self.path], self.env)
        for reg in ("system.reg", "user.reg", "userdef.reg"):
            os.unlink(os.path.join(self.path, reg))
            shutil.copy2(os.path.join(base, reg), os.path.join(self.path, reg))

    def prepare(self):
        """What a kind of prefix changes before its first Wine process."""

    def create(self):
        self.copy_base()
        self.prepare()
        self.start()
        os.makedirs(self.unix("C:\\zv"), exist_ok=True)
        for tool in ("zarvelin.exe", os.path.join("e2e-tools", "zvscenario.exe"),
                     os.path.join("e2e-tools", "zvlive.exe"), os.path.join("e2e-tools", "zvidle.exe")):
            shutil.copy2(os.path.join(self.build, tool), self.unix("C:\\zv"))
        # Our stand-ins for the System32 tools that Wine has only as stubs
        # (replacing, not changing, the base prefix's hard-linked files).
        for ours, name in (("zvsc.exe", "sc.exe"), ("zvschtasks.exe", "schtasks.exe")):
            target = self.unix("C:\\windows\\system32\\" + name)
            os.unlink(target)
            shutil.copy2(os.path.join(self.build, "e2e-tools", ours), target)

    def start(self):
        run(["wineserver", "-p"], self.env)
        self.wine("cmd.exe", "/c", "exit")

    def close(self):
        # Waited for: a server still going down when the prefix is made again
        # (its socket is found by the folder's inode, which a new folder may
        # reuse) would take the new prefix's first calls.
        for flag in ("-k", "-w"):
            subprocess.run(["wineserver", flag], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def unix(self, path):
        assert path[1:3] == ":\\", path
        return os.path.join(self.path, "drive_c", *path[3:].split("\\"))

    def wine(self, *args, timeout=120, cwd=None):
        # No pipes: Wine's long-lived system processes would inherit them. The
        # output goes to a file of the prefix, for a failure to show.
        with open(os.path.join(self.path, "wine-output.log"), "ab") as log:
            log.write(("$ wine %s\n" % " ".join(args)).encode())
            log.flush()
            proc = subprocess.run(["wine", *args], env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=log, timeout=timeout, cwd=cwd and self.unix(cwd))
        return proc.returncode

    def output_tail(self, lines=15):
        with open(os.path.join(self.path, "wine-output.log"), "rb") as log:
            return b"\n".join(log.read().splitlines()[-lines:]).decode("utf-8", "replace")

    def load(self, scenario):
        self.load_folder(os.path.join(SCENARIOS, scenario))

    def load_folder(self, folder, timeout=120):
        """A scenario's machine.reg and files.txt from the folder."""
        with open(os.path.join(folder, "machine.reg"), encoding="utf-8") as f:
            text = f.read()
        with open(self.unix("C:\\zv\\machine.reg"), "wb") as f:
            f.write(b"\xff\xfe" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-16-le"))
        shutil.copy2(os.path.join(folder, "files.txt"), self.unix("C:\\zv\\files.txt"))
        # Importing twice gives the same registry: under load Wine's reg.exe
        # has been seen to fail now and then (2 imports in some 250), so a
        # failure is tried once more before it counts.
        if self.wine("reg", "import", "C:\\zv\\machine.reg", timeout=timeout) != 0:
            print("reg import failed once, tried again:\n" + self.output_tail())
            check(self.wine("reg", "import", "C:\\zv\\machine.reg", timeout=timeout) == 0,
                  "reg import failed:\n" + self.output_tail())
        check(self.wine("C:\\zv\\zvscenario.exe", "fill", "C:\\zv\\files.txt", timeout=timeout) == 0,
              "filling the files failed")

    # -- looking at it ------------------------------------------------------
    def snapshot(self):
        """The registry and the file tree (paths, sizes, attributes)."""
        parts = []
        for root, name in (("HKLM", "hklm"), ("HKCU", "hkcu")):
            out = "C:\\zv\\%s.reg" % name
            # Wine's reg.exe fails now and then on a busy machine, with no
            # output; the export only looks, so it is tried again.
            if self.wine("reg", "export", root, out, "/y") != 0:
                print("reg export failed once, tried again:\n" + self.output_tail())
                check(self.wine("reg", "export", root, out, "/y") == 0, "reg export failed:\n" + self.output_tail())
            with open(self.unix(out), "rb") as f:
                text = f.read().decode("utf-16")
            os.unlink(self.unix(out))
            parts.append(strip_volatile(text))
        listing = []
        drive = os.path.join(self.path, "drive_c")
        for folder, dirs, files in os.walk(drive):
            rel = os.path.relpath(folder, drive)
            if rel == "zv":
                dirs[:] = []
                continue
            dirs.sort()
            for name in sorted(files) + [d + "/" for d in dirs]:
                full = os.path.join(folder, name.rstrip("/"))
                # Wine shows a link as a plain folder or file, so the program
                # would walk through it into the host's files.
                check(not os.path.islink(full), "the prefix holds a link out of it: %s -> %s" % (
                    full, os.readlink(full) if os.path.islink(full) else ""))
                st = os.lstat(full)
                try:
                    attrs = os.getxattr(full, "user.DOSATTRIB", follow_symlinks=False)
                except OSError:
                    attrs = b""
                entry = os.path.normpath(os.path.join(rel, name.rstrip("/"))) + ("/" if name.endswith("/") else "")
                listing.append("%s %d %o %s" % (entry, 0 if name.endswith("/") else st.st_size,
                                                st.st_mode, attrs.decode("latin-1")))
        parts.append("\n".join(listing))
        return parts


def real_folders_only(drive):
    """Wine links the user's Desktop, Documents, Downloads, Music, Pictures and
    Videos to the host's home folder. A prefix holds real folders only: every
    link becomes an empty folder of the same name."""
    for folder, dirs, files in os.walk(drive):
        for name in dirs + files:
            full = os.path.join(folder, name)
            if os.path.islink(full):
                os.unlink(full)
                os.mkdir(full)


def strip_volatile(export):
    kept, skipping = [], False
    for line in export.splitlines():
        if line.startswith("["):
            skipping = line.startswith(VOLATILE_KEYS)
        if not skipping:
            kept.append(line)
    return "\n".join(kept)


def run(args, env):
    subprocess.run(args, env=env, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def read_report(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data.startswith(b"\xef\xbb\xbfZarvelin 2.0.0 \xc2\xb7 Windows"), "report heading: %r" % data[:40])
    return data[3:]


def report_args(product, lang, user):
    args = ["/dryrun", "/log", "C:\\zv\\report.txt", "/lang", lang]
    if product:
        args += ["/product", product]
    if user:
        args.append("/user")
    return args


def expected_report(scenario, product, lang, user):
    name = "%s-%s%s.txt" % (product or "everything", lang, "-user" if user else "")
    with open(os.path.join(SCENARIOS, scenario, "expected", name), "rb") as f:
        return f.read()


def without_first_line(data):
    return data.split(b"\r\n", 1)[1]


def diff_text(a, b):
    import difflib
    return "\n".join(difflib.unified_diff(a.decode("utf-8", "replace").splitlines(),
                                          b.decode("utf-8", "replace").splitlines(), lineterm=""))


def test_scenario(build, scenario):
    prefix = Prefix(build, scenario)
    prefix.create()
    try:
        prefix.load(scenario)
        failures = []
        for product, lang, user in REPORT_CASES:
            before = prefix.snapshot()
            code = prefix.wine("C:\\zv\\zarvelin.exe", *report_args(product, lang, user))
            after = prefix.snapshot()
            label = "/product %s /lang %s%s" % (product or "-", lang, " /user" if user else "")
            report_path = prefix.unix("C:\\zv\\report.txt")
            if code != 0:
                failures.append("%s: exit code %d" % (label, code))
                continue
            got = without_first_line(read_report(report_path))
            want = without_first_line(expected_report(scenario, product, lang, user))
            if got != want:
                failures.append("%s: report differs:\n%s" % (label, diff_text(want, got)))
            for name, b, a in zip(("HKLM", "HKCU", "files"), before, after):
                if b != a:
                    failures.append("%s: the dry run changed %s:\n%s" % (label, name, diff_text(
                        b.encode(), a.encode())[:4000]))
            os.unlink(report_path)
        check(not failures, "\n".join(failures))
        print("%s: %d reports as expected, nothing changed" % (scenario, len(REPORT_CASES)))
    finally:
        prefix.close()


def registry_keys(export):
    return {line[1:-1].upper() for line in export.splitlines() if line.startswith("[") and line.endswith("]")}


def file_paths(listing):
    return {line.rsplit(" ", 3)[0].rstrip("/").upper() for line in listing.splitlines() if line}


def removed_roots(before, after):
    """The outermost keys and files that a run removed, as "gone" lines in
    their own spelling (for writing a scenario's expectation file)."""
    keys_after = registry_keys(after[0]) | registry_keys(after[1])
    files_after = file_paths(after[2])
    gone = []
    keys = [line[1:-1] for text in before[:2] for line in text.splitlines()
            if line.startswith("[") and line.endswith("]")]
    for key in sorted(keys, key=str.upper):
        if key.upper() not in keys_after and not any(key.upper().startswith(g.upper() + "\\") for g in gone):
            gone.append(key)
    lines = ["gone " + k.replace("HKEY_LOCAL_MACHINE", "HKLM", 1).replace("HKEY_CURRENT_USER", "HKCU", 1)
             for k in gone]
    files = []
    for line in sorted(before[2].splitlines(), key=str.upper):
        path = line.rsplit(" ", 3)[0].rstrip("/")
        if path.upper() not in files_after and not any(path.upper().startswith(f.upper() + "/") for f in files):
            files.append(path)
    return lines + ["gone C:\\" + f.replace("/", "\\") for f in files]


def as_key(path):
    root, _, rest = path.partition("\\")
    root = {"HKLM": "HKEY_LOCAL_MACHINE", "HKCU": "HKEY_CURRENT_USER"}[root]
    return (root + "\\" + rest).upper()


def as_file(path):
    assert path.upper().startswith("C:\\"), path
    return path[3:].replace("\\", "/").upper()


def data_lines(path):
    """The (first word, rest) of each line of a scenario's data file that is
    neither empty nor a "#" comment."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                word, _, rest = line.partition(" ")
                yield word, rest


def uninstaller_runs(scenario):
    """The runs of the scenario's Microsoft uninstallers (uninstallers.txt):
    (program, family, command text, gone paths)."""
    path = os.path.join(SCENARIOS, scenario, "uninstallers.txt")
    runs, program = [], None
    if not os.path.exists(path):
        return runs
    for word, rest in data_lines(path):
        if word == "program":
            program = rest
        elif word == "uninstall":
            family, _, text = rest.partition(" ")
            runs.append((program, family, text, []))
        elif word == "gone":
            runs[-1][3].append(rest)
    return runs


def place_uninstallers(build, prefix, scenario):
    """Our stand-in at the path of each of the scenario's Microsoft
    uninstallers, made up to the size the file list gives the real program
    (so that folder sizes stay those of the simulation's machine)."""
    runs = uninstaller_runs(scenario)
    if not runs:
        return
    shutil.copy2(os.path.join(SCENARIOS, scenario, "uninstallers.txt"), prefix.unix("C:\\zv\\uninstallers.txt"))
    for program in sorted({program for program, _, _, _ in runs}):
        size = os.path.getsize(prefix.unix(program))
        os.unlink(prefix.unix(program))
        shutil.copy2(os.path.join(build, "e2e-tools", "zvuninstall.exe"), prefix.unix(program))
        check(os.path.getsize(prefix.unix(program)) <= size, "the stand-in is larger than %s" % program)
        os.truncate(prefix.unix(program), size)


def live_failures(scenario, target, before, after):
    """What a live run of the target left that its expectation file
    (tests/scenarios/<scenario>/live-<target>.txt) does not allow: what it
    says is gone must be gone (and have been there before), what it says is
    kept must still be there, and nothing else may be removed or added but
    what the product's own Microsoft uninstaller (uninstallers.txt) removes."""
    gone, kept = [], []
    for word, path in data_lines(os.path.join(SCENARIOS, scenario, "live-%s.txt" % target)):
        (gone if word == "gone" else kept).append(path)
    uninstalled = [path for _, family, _, paths in uninstaller_runs(scenario) if family == target for path in paths]
    failures = []
    keys_before = registry_keys(before[0]) | registry_keys(before[1])
    keys_after = registry_keys(after[0]) | registry_keys(after[1])
    files_before, files_after = file_paths(before[2]), file_paths(after[2])
    may_go = gone + uninstalled
    gone_keys = [as_key(p) for p in may_go if p.startswith("HK")]
    gone_files = [as_file(p) for p in may_go if not p.startswith("HK")]
    for path in gone:
        key = path.startswith("HK")
        name = as_key(path) if key else as_file(path)
        was, now = (keys_before, keys_after) if key else (files_before, files_after)
        if name not in was:
            failures.append("not there before the run: %s" % path)
        elif name in now:
            failures.append("still there: %s" % path)
    for path in kept:
        key = path.startswith("HK")
        name = as_key(path) if key else as_file(path)
        if name not in (keys_after if key else files_after):
            failures.append("removed but must stay: %s" % path)
    for name in sorted(keys_before - keys_after):
        if not any(name == g or name.startswith(g + "\\") for g in gone_keys):
            failures.append("key removed that no step should touch: %s" % name)
    for name in sorted(files_before - files_after):
        if not any(name == g or name.startswith(g + "/") for g in gone_files):
            failures.append("file removed that no step should touch: %s" % name)
    for name in sorted((keys_after - keys_before) | (files_after - files_before)):
        failures.append("added: %s" % name)
    return failures


def run_live(prefix, target, report="C:\\zv\\live.txt"):
    """A live run of zvlive.exe, started where an elevated prompt starts (so
    a program named without a folder would be found there): its exit code
    and its report (without the byte-order mark)."""
    code = prefix.wine("C:\\zv\\zvlive.exe", target, report, timeout=900, cwd="C:\\windows\\system32")
    return code, read_report(prefix.unix(report)).decode("utf-8")


def test_live(build, scenario, target):
    """A live run of zvlive.exe: its report is the simulation's, and the
    machine afterwards holds what the expectation file says."""
    prefix = Prefix(build, "live-%s-%s" % (scenario, target))
    prefix.create()
    try:
        prefix.load(scenario)
        place_uninstallers(build, prefix, scenario)
        before = prefix.snapshot()
        code, report = run_live(prefix, target)
        after = prefix.snapshot()
        started = ""
        log = prefix.unix("C:\\zv\\tools.log")
        if os.path.exists(log):
            with open(log, encoding="utf-8") as f:
                started = "\n--- uninstallers started:\n" + "".join(
                    line for line in f if line.startswith("uninstaller"))
        if os.environ.get("ZV_LIVE_REMOVED"):
            print("\n".join(removed_roots(before, after)))
        failures = live_failures(scenario, target, before, after)
        if code != 0:
            failures.insert(0, "zvlive exit code %d" % code)
        with open(os.path.join(SCENARIOS, scenario, "expected", "live-%s.txt" % target), "rb") as f:
            want = without_first_line(f.read())
        got = without_first_line(report.encode("utf-8"))
        if got != want:
            failures.append("the report is not the simulation's:\n%s" % diff_text(want, got))
        check(not failures, "\n".join(failures) + "\n--- report:\n" + report + started)
        print("%s %s: live run as expected" % (scenario, target))
    finally:
        prefix.close()


# The targets of the window's check, in its order, and the report file that
# zvcheck.exe writes for each.
SERIES_TARGETS = ("office", "visio", "project", "everything")


def test_series(build, scenario):
    """zvcheck.exe runs the window's whole check in one process (one survey,
    four dry runs that share their reads): its four reports are the command
    line's, byte for byte, it changes nothing, and it refuses a wrong
    argument and says when a report cannot be written."""
    prefix = Prefix(build, "series-" + scenario)
    prefix.create()
    try:
        prefix.load(scenario)
        shutil.copy2(os.path.join(build, "e2e-tools", "zvcheck.exe"), prefix.unix("C:\\zv"))
        failures = []
        cli = {}
        for target in SERIES_TARGETS:
            path = "C:\\zv\\cli-%s.txt" % target
            args = ["/dryrun", "/log", path, "/lang", "en"] + ([] if target == "everything" else ["/product", target])
            code = prefix.wine("C:\\zv\\zarvelin.exe", *args)
            check(code == 0, "zarvelin.exe %s: exit code %d" % (" ".join(args), code))
            with open(prefix.unix(path), "rb") as f:
                cli[target] = f.read()
        os.makedirs(prefix.unix("C:\\zv\\series"))
        before = prefix.snapshot()
        code = prefix.wine("C:\\zv\\zvcheck.exe", "C:\\zv\\series", timeout=600)
        after = prefix.snapshot()
        check(code == 0, "zvcheck.exe: exit code %d\n%s" % (code, prefix.output_tail()))
        for name, b, a in zip(("HKLM", "HKCU", "files"), before, after):
            if b != a:
                failures.append("zvcheck changed %s:\n%s" % (name, diff_text(b.encode(), a.encode())[:4000]))
        written = sorted(os.listdir(prefix.unix("C:\\zv\\series")))
        if written != sorted(t + ".txt" for t in SERIES_TARGETS):
            failures.append("zvcheck wrote %s" % written)
        for target in SERIES_TARGETS:
            path = prefix.unix("C:\\zv\\series\\%s.txt" % target)
            if not os.path.exists(path):
                continue
            with open(path, "rb") as f:
                got = f.read()
            if got != cli[target]:
                failures.append("%s: zvcheck's report is not the command line's:\n%s" % (
                    target, diff_text(cli[target], got) or "(the same text, other bytes)"))
        # Wrong arguments, and a report that cannot be written (a folder
        # stands where Visio's report goes: Office's is written first).
        os.makedirs(prefix.unix("C:\\zv\\blocked\\visio.txt"))
        for args, want in (([], 2), (["C:\\zv\\series", "C:\\zv\\series"], 2), (["C:\\zv\\missing"], 2),
                           (["C:\\zv\\cli-office.txt"], 2), (["C:\\zv\\blocked"], 1)):
            code = prefix.wine("C:\\zv\\zvcheck.exe", *args, timeout=600)
            if code != want:
                failures.append("zvcheck.exe %s: exit code %d, expected %d" % (" ".join(args), code, want))
        check(not os.path.exists(prefix.unix("C:\\zv\\missing")), "zvcheck made the missing folder")
        check(not failures, "\n".join(failures))
        print("%s: zvcheck's %d reports are the command line's, nothing changed" % (scenario, len(SERIES_TARGETS)))
    finally:
        prefix.close()


# The command-line cases: arguments, expected exit code (None: the window
# starts; without a display Wine closes the error box of this build at once,
# so the process ends with 0, or it still shows the box when it is stopped),
# and which file must then hold a report.
OPTION_CASES = [
    (["/DryRun", "/LOG", "report.txt"], 0, "C:\\zv\\out\\report.txt"),  # as typed, in the current folder
    (["/DryRun", "/LOG", "C:\\zv\\out\\report.txt"], 0, "C:\\zv\\out\\report.txt"),
    (["/dryrun", "/log", "C:\\zv\\out\\a.txt", "/log", "C:\\zv\\out\\b.txt"], 0, "C:\\zv\\out\\a.txt"),
    # Long, and with "..": resolved before it takes the extended-length form.
    (["/dryrun", "/log", "C:\\zv\\out\\..\\out\\" + "l" * 240 + ".txt"], 0, "C:\\zv\\out\\" + "l" * 240 + ".txt"),
    (["/log", "C:\\zv\\out\\x.txt", "/dryrun"], 0, "C:\\zv\\out\\x.txt"),
    (["/dryrun", "/log", ""], 1, None),
    (["/dryrun", "/log", "C:\\zv\\missing\\report.txt"], 1, None),
    (["/dryrun", "/log", "C:\\zv\\out"], 1, None),
    (["/dryrun", "/log"], None, None),
    (["/log", "C:\\zv\\out\\w.txt"], None, None),
    (["/dryrun-x", "/log=C:\\zv\\out\\w.txt", "--dryrun"], None, None),
]


def run_until(prefix, args, seconds):
    # Started in C:\zv\out, which a relative report path names.
    proc = subprocess.Popen(["wine", "C:\\zv\\zarvelin.exe", *args], env=prefix.env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=prefix.unix("C:\\zv\\out"))
    try:
        return proc.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return None
    finally:
        if proc.poll() is None:
            prefix.wine("taskkill", "/f", "/im", "zarvelin.exe")
            proc.kill()
            proc.wait()


def test_options(build):
    prefix = Prefix(build, "options")
    prefix.create()
    failures = []
    try:
        prefix.load("c2r365")
        out = prefix.unix("C:\\zv\\out")
        for args, want_code, report in OPTION_CASES:
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            # A longer file that must be truncated by the report.
            if report:
                with open(prefix.unix(report), "wb") as f:
                    f.write(b"x" * 100000)
            code = run_until(prefix, args, 10 if want_code is None else 120)
            written = sorted(os.listdir(out))
            label = " ".join(repr(a) for a in args)
            if want_code is None and code in (None, 0):
                pass
            elif code != want_code:
                failures.append("%s: exit code %r, expected %r" % (label, code, want_code))
            if report:
                data = read_report(prefix.unix(report))
                expected = expected_report("c2r365", "", "uk", False)
                if without_first_line(data) != without_first_line(expected) and "/lang" not in args:
                    # Without "/lang" the language is the prefix's own choice.
                    english = expected_report("c2r365", "", "en", False)
                    if without_first_line(data) != without_first_line(english):
                        failures.append("%s: unexpected report" % label)
                if written != [os.path.basename(prefix.unix(report))]:
                    failures.append("%s: files written: %s" % (label, written))
            elif written:
                failures.append("%s: files written: %s" % (label, written))
        # The language value is taken as typed: only "en" is English.
        for lang, want in (("en", "en"), ("EN", "uk"), ("de", "uk")):
            code = prefix.wine("C:\\zv\\zarvelin.exe", "/dryrun", "/log", "C:\\zv\\out\\l.txt", "/lang", lang)
            got = without_first_line(read_report(prefix.unix("C:\\zv\\out\\l.txt")))
            if code != 0 or got != without_first_line(expected_report("c2r365", "", want, False)):
                failures.append("/lang %s: not the %s report" % (lang, want))
        for product, want in (("VISIO", "visio"), ("word", ""), (None, "")):
            args = ["/dryrun", "/log", "C:\\zv\\out\\p.txt", "/lang", "en", "/product"] + ([product] if product else [])
            code = prefix.wine("C:\\zv\\zarvelin.exe", *args)
            got = without_first_line(read_report(prefix.unix("C:\\zv\\out\\p.txt")))
            if code != 0 or got != without_first_line(expected_report("c2r365", want, "en", False)):
                failures.append("/product %s: not the %s report" % (product, want or "everything"))
        check(not failures, "\n".join(failures))
        print("options: %d cases as expected" % (len(OPTION_CASES) + 6))
    finally:
        prefix.close()


def demo(build, scenario):
    """The check of each product of the demo machine, printed, then Everything."""
    prefix = Prefix(build, "demo")
    if not os.path.exists(prefix.unix("C:\\zv\\zvscenario.exe")):
        prefix.create()
        prefix.load(scenario)
    else:
        prefix.start()
        shutil.copy2(os.path.join(build, "zarvelin.exe"), prefix.unix("C:\\zv"))
    try:
        for product in ("office", "visio", "project", ""):
            name = "C:\\zv\\report-%s.txt" % (product or "everything")
            args = ["/dryrun", "/log", name, "/lang", "en"] + (["/product", product] if product else [])
            code = prefix.wine("C:\\zv\\zarvelin.exe", *args)
            check(code == 0, "zarvelin.exe exited with %d" % code)
            print("$ zarvelin.exe %s" % " ".join(args))
            sys.stdout.write(read_report(prefix.unix(name)).decode("utf-8").replace("\r\n", "\n"))
            print("\n(report file: %s)\n" % prefix.unix(name))
        print("Demo machine: the Wine prefix %s (scenario %s)" % (prefix.path, scenario))
    finally:
        prefix.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("what", choices=("base", "scenario", "options", "demo", "live", "series"))
    parser.add_argument("name", nargs="?")
    parser.add_argument("target", nargs="?")
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    def chosen():
        if args.what == "base":
            Prefix.base(build)
            print("base prefix: %s" % os.path.join(build, "e2e-base"))
        elif args.what == "scenario":
            test_scenario(build, args.name)
        elif args.what == "options":
            test_options(build)
        elif args.what == "live":
            test_live(build, args.name, args.target)
        elif args.what == "series":
            test_series(build, args.name)
        else:
            demo(build, args.name or "c2r365")
    return outcome(chosen)


def outcome(test):
    """Runs a test: exit code 0, or 1 with the failure printed."""
    try:
        test()
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The check's cost under Wine, side by side with a bare enumeration of what
it reads, on the large machine of scripts/large-machine.py.

    tests/e2e/check_bench.py [--build build/windows] [--runs N] [SCALE ...]

For each scale (1, 2 and 4 when none is given) it lays out the large machine,
fills a fresh Wine prefix of its own with it (build/windows/bench/scale-N;
the tests' prefixes are not touched), then runs, in turn and N times each
after one warm-up round:

  zvenum.exe    one bare Win32 pass over the keys, values and folders that a
                whole check reads (tests/e2e/tools/zvenum.cpp);
  zvcheck.exe   the window's whole check in one process: the survey and the
                dry runs of Office, Visio, Project and Everything;
  zarvelin.exe /dryrun /log C:\\zv\\everything.txt /lang en
                one Everything check from the command line.

It prints, per scale, the minimum and the median of each: the time the two
tools measure themselves (from their first call to their last; zvcheck's
survey and each dry run too) and the wall time of each Wine process (its
start and end included, the only time the command line's check can be
given). zvenum walks the classes of both hives whole, COM's registrations
among them (CLSID, Interface, TypeLib, AppID, Wow6432Node), which the check
never enters; it times that part apart, and the bench gives each ratio
against zvenum whole and against zvenum without that part. At the end, one
table of all scales: the medians, zvcheck/zvenum (in-process) and
Everything check/zvenum (wall, one process start on each side). It is a
benchmark: it asserts nothing about the times, and it stops only when a
program fails or the command line's Everything report is not zvcheck's.

Needs the Windows build with its end-to-end tools:
    cmake --preset windows && cmake --build --preset windows --target e2e_tools
"""
import argparse
import shutil
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import wine_e2e  # noqa: E402  (the prefix machinery of the end-to-end tests)


class BenchPrefix(wine_e2e.Prefix):
    """A prefix below the build's bench/ folder, copied from the tests' base."""

    def __init__(self, build, name):
        super().__init__(build, name)
        self.path = os.path.join(build, "bench", name)
        self.env["WINEPREFIX"] = self.path


def parse_times(text):
    """The "<name> <number> ms" lines the tools print, as a dict."""
    times = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == "ms":
            times[parts[0]] = float(parts[1])
    return times


def parse_counts(text):
    counts = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[1].isdigit():
            counts[parts[0]] = int(parts[1])
    return counts


class Timed:
    """One program's runs: its wall times and what it printed of its own."""

    def __init__(self, label, args):
        self.label, self.args = label, args
        self.wall, self.inner, self.output = [], [], ""

    def run(self, prefix, counted):
        # The output goes to a file: Wine's long-lived processes would hold a
        # pipe open.
        with tempfile.TemporaryFile() as out:
            start = time.perf_counter()
            proc = subprocess.run(["wine", *self.args], env=prefix.env, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.STDOUT, timeout=1800)
            wall = (time.perf_counter() - start) * 1000
            out.seek(0)
            text = out.read().decode("utf-8", "replace")
        wine_e2e.check(proc.returncode == 0, "%s: exit code %d\n%s" % (self.label, proc.returncode, text))
        if not counted:
            return
        self.wall.append(wall)
        self.output = text
        times = parse_times(text)
        if times:
            self.inner.append(times)

    def inner_series(self, name):
        return [t[name] for t in self.inner if name in t]


def spread(values):
    return (min(values), statistics.median(values)) if values else (float("nan"), float("nan"))


def bench_scale(build, scale, runs):
    machine = os.path.join(build, "bench", "machine-%d" % scale)
    subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "large-machine.py"), "--scale", str(scale),
                    machine], check=True)
    prefix = BenchPrefix(build, "scale-%d" % scale)
    print("scale %d: filling the prefix %s" % (scale, prefix.path), flush=True)
    started = time.perf_counter()
    prefix.create()
    try:
        for tool in ("zvcheck.exe", "zvenum.exe"):
            shutil.copy2(os.path.join(build, "e2e-tools", tool), prefix.unix("C:\\zv"))
        prefix.load_folder(machine, timeout=1800)
        os.makedirs(prefix.unix("C:\\zv\\series"), exist_ok=True)
        print("scale %d: filled in %.0f s" % (scale, time.perf_counter() - started), flush=True)
        programs = [
            Timed("zvenum", ["C:\\zv\\zvenum.exe"]),
            Timed("zvcheck", ["C:\\zv\\zvcheck.exe", "C:\\zv\\series"]),
            Timed("everything check",
                  ["C:\\zv\\zarvelin.exe", "/dryrun", "/log", "C:\\zv\\everything.txt", "/lang", "en"]),
        ]
        # One warm-up round, then the counted rounds, the three in turn so
        # that a drift of the machine's speed falls on all of them.
        for round_number in range(runs + 1):
            for program in programs:
                program.run(prefix, counted=round_number > 0)
        # The command line's report is zvcheck's Everything report: both
        # timed the same work.
        with open(prefix.unix("C:\\zv\\everything.txt"), "rb") as a, \
                open(prefix.unix("C:\\zv\\series\\everything.txt"), "rb") as b:
            wine_e2e.check(a.read() == b.read(), "the command line's Everything report is not zvcheck's")
    finally:
        prefix.close()
    return programs


def print_scale(scale, programs):
    enum, check, cli = programs
    counts = parse_counts(enum.output)
    print("\nscale %d: zvenum read %s keys, %s values, %s files in %s folders (of them %s keys, %s values in"
          " the classes' COM branches, which the check never enters)" % (
              scale, counts.get("keys"), counts.get("values"), counts.get("files"), counts.get("folders"),
              counts.get("com-keys"), counts.get("com-values")))
    print("  %-30s %10s %10s" % ("", "min ms", "median ms"))
    rows = [("zvenum (in-process)", enum.inner_series("time")),
            ("zvenum without COM branches", [t["time"] - t["com"] for t in enum.inner])]
    for part in ("survey", "office", "visio", "project", "everything", "total"):
        rows.append(("zvcheck %s" % part, check.inner_series(part)))
    rows += [("zvenum (wall)", enum.wall), ("zvcheck (wall)", check.wall), ("everything check (wall)", cli.wall)]
    for label, values in rows:
        low, mid = spread(values)
        print("  %-30s %10.0f %10.0f" % (label, low, mid))


def medians(programs):
    """The medians the summary compares: zvenum in-process (whole, and
    without the COM branches), zvcheck in-process, zvenum wall (whole, and
    without the COM branches), the Everything check's wall."""
    enum, check, cli = programs
    com = statistics.median(enum.inner_series("com"))
    enum_inner = statistics.median(enum.inner_series("time"))
    enum_wall = statistics.median(enum.wall)
    return (enum_inner, enum_inner - com, statistics.median(check.inner_series("total")), enum_wall,
            enum_wall - com, statistics.median(cli.wall))


def print_summary(results, runs):
    print("\nmedians of %d runs, ms; \"-COM\": zvenum less the classes' COM branches" % runs)
    header = ("scale", "zvenum", "zvenum-COM", "zvcheck", "zvenum", "everything", "zvcheck/", "zvcheck/",
              "everything/", "everything/")
    second = ("", "in-proc", "in-proc", "in-proc", "wall", "wall", "zvenum", "zvenum-COM", "zvenum", "zvenum-COM")
    line = "%5s %9s %11s %9s %9s %11s %9s %11s %12s %12s"
    print(line % header)
    print(line % second)
    for scale, (enum, enum_less, check, enum_wall, enum_wall_less, cli) in results:
        print("%5d %9.0f %11.0f %9.0f %9.0f %11.0f %9.2f %11.2f %12.2f %12.2f" % (
            scale, enum, enum_less, check, enum_wall, cli, check / enum, check / enum_less, cli / enum_wall,
            cli / enum_wall_less))
    print("(zvcheck/zvenum in-process; everything/zvenum wall, both with one process start)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build", "windows"))
    parser.add_argument("--runs", type=int, default=5, help="counted runs of each program (default 5)")
    parser.add_argument("scales", nargs="*", type=int, default=[1, 2, 4])
    args = parser.parse_args()
    if args.runs < 1 or any(scale < 1 for scale in args.scales):
        parser.error("the runs and the scales are whole numbers of at least 1")
    build = os.path.abspath(args.build)
    for tool in ("zarvelin.exe", os.path.join("e2e-tools", "zvcheck.exe"), os.path.join("e2e-tools", "zvenum.exe")):
        if not os.path.exists(os.path.join(build, tool)):
            parser.error("%s is missing: build the target e2e_tools first" % os.path.join(build, tool))
    results = []
    for scale in args.scales:
        programs = bench_scale(build, scale, args.runs)
        print_scale(scale, programs)
        results.append((scale, medians(programs)))
    print_summary(results, args.runs)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except wine_e2e.Failure as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)

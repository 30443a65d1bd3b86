#!/usr/bin/env python3
"""Lays out a large, realistic machine as a scenario (machine.reg and
files.txt, see tests/scenarios/FORMAT.md) for the benchmarks: the
simulation's benchmarks load it, and tests/e2e/check_bench.py fills a Wine
prefix with it.

    scripts/large-machine.py --scale N OUT_FOLDER

It stands on the c2r365 scenario (Microsoft 365 Apps with Visio, Click-to-Run,
64-bit; Project's program files are gone, so Project counts as not installed
and its leftovers are looked for) and adds, for each unit of the scale, what a
well-used machine holds beside Office: about 2,000 uninstall entries (Office's
hidden components among them), 13,000 keys below the classes of each hive
(other programs' file types, extensions with their open-with lists, programs
of "Applications" and "SystemFileAssociations", and Office's own file types),
1,000 extensions with the user's Explorer choices, 300 Windows Installer
products with their cached packages, 525 Start-menu shortcuts and 20,000
files below the Office folders. At scale 1 the keys, values and files that a
whole check reads come to some 31,000, 41,000 and 21,000. Everything grows
linearly with the scale; the names are numbered, so the layout is the same
on every run.
"""
import argparse
import contextlib
import os

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BASE = os.path.join(SOURCE, "tests", "scenarios", "c2r365")

HKLM = "HKEY_LOCAL_MACHINE"
HKCU = "HKEY_CURRENT_USER"
UNINSTALL = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
UNINSTALL_WOW = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
USER_DATA = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products"
FILE_EXTS = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts"
OFFICE16 = "C:\\Program Files\\Microsoft Office\\root\\Office16"
START_MENU = "Microsoft\\Windows\\Start Menu\\Programs"
WORD = '"%s\\WINWORD.EXE" /n "%%1"' % OFFICE16
EXCEL = '"%s\\EXCEL.EXE" "%%1"' % OFFICE16


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def text_value(name, text):
    return "%s=%s" % ("@" if name == "" else quoted(name), quoted(text))


def dword_value(name, number):
    return "%s=dword:%08x" % (quoted(name), number)


def none_value(name):
    return "%s=hex(0):" % quoted(name)


class Machine:
    def __init__(self):
        self.keys = {}  # (root, path) -> value lines
        self.files = []

    def key(self, root, path, *values):
        self.keys.setdefault((root, path), []).extend(values)

    def command(self, root, key, verb, command):
        self.key(root, key + "\\shell\\" + verb + "\\command", text_value("", command))

    def load_base(self):
        with open(os.path.join(BASE, "machine.reg"), encoding="utf-8") as f:
            sections = f.read().replace("\r\n", "\n").split("\n\n")[1:]
        for section in sections:
            lines = [line for line in section.split("\n") if line]
            if not lines:
                continue
            root, _, path = lines[0][1:-1].partition("\\")
            self.key(root, path, *lines[1:])
        with open(os.path.join(BASE, "files.txt"), encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                # Project's program is gone: its dry run looks for leftovers.
                if line and not line.startswith("#") and "WINPROJ.EXE pe64" not in line:
                    self.files.append(line)

    def write(self, folder):
        # Each file is written under a name of its own and then put in place
        # whole: tests that run side by side may lay out the same machine at
        # once, and one must never read a file another is still writing.
        # files.txt comes last, so a reader that finds it new finds
        # machine.reg complete.
        os.makedirs(folder, exist_ok=True)
        order = sorted(self.keys, key=lambda k: (k[0] != HKLM, k[1].upper()))
        with placed(os.path.join(folder, "machine.reg"), "") as f:
            f.write("Windows Registry Editor Version 5.00\r\n\r\n")
            for root, path in order:
                f.write("[%s\\%s]\r\n" % (root, path))
                for line in self.keys[(root, path)]:
                    f.write(line + "\r\n")
                f.write("\r\n")
        with placed(os.path.join(folder, "files.txt"), "\n") as f:
            f.write("\n".join(self.files) + "\n")


@contextlib.contextmanager
def placed(path, newline):
    """A text file written beside `path` and renamed to it once complete."""
    temporary = "%s.%d.tmp" % (path, os.getpid())
    try:
        with open(temporary, "w", encoding="utf-8", newline=newline) as f:
            yield f
        os.replace(temporary, path)
    finally:
        if os.path.exists(temporary):
            os.unlink(temporary)


def guid(group, number):
    return "{%08X-%04X-4%03X-8000-%012X}" % (0x5A000000 + number, group, group, number)


def uninstall_entries(m, scale):
    """Other programs in the three roots, and Office's hidden components."""
    for root, path, count, tag in ((HKLM, UNINSTALL, 1400, "P"), (HKLM, UNINSTALL_WOW, 450, "W"),
                                   (HKCU, UNINSTALL, 100, "U")):
        for i in range(count * scale):
            name = "Program %s%d" % (tag, i)
            folder = "C:\\Program Files\\Vendor %s%d" % (tag, i)
            subkey = guid(len(tag) + ord(tag[0]), i) if i % 2 else name
            m.key(root, path + "\\" + subkey,
                  text_value("DisplayName", "%s %d.%d" % (name, i % 7, i % 13)),
                  text_value("DisplayVersion", "%d.%d.%d" % (i % 9, i % 5, i)),
                  text_value("Publisher", "Vendor %s%d Ltd" % (tag, i % 97)),
                  text_value("UninstallString", '"%s\\uninstall.exe" /S' % folder),
                  text_value("InstallLocation", folder),
                  text_value("DisplayIcon", folder + "\\app.exe,0"),
                  text_value("URLInfoAbout", "https://vendor.example/%s%d" % (tag, i)),
                  text_value("InstallDate", "2023%02d%02d" % (i % 12 + 1, i % 28 + 1)),
                  dword_value("EstimatedSize", 1000 + i),
                  dword_value("NoModify", 1))
    # Office's hidden Windows Installer components of the Click-to-Run
    # installation: Office-like, never accepted (SystemComponent).
    for i in range(50 * scale):
        code = "{90160000-%04X-0000-1000-0000000FF1CE}" % (0x2000 + i)
        m.key(HKLM, UNINSTALL + "\\" + code,
              text_value("DisplayName", "Microsoft Office Component %d 2016" % i),
              text_value("DisplayVersion", "16.0.17328.20184"),
              text_value("Publisher", "Microsoft Corporation"),
              text_value("UninstallString", "MsiExec.exe /X" + code),
              text_value("InstallLocation", ""),
              dword_value("SystemComponent", 1),
              dword_value("EstimatedSize", 2048))


def classes(m, root, prefix, tag, scale):
    """About 13,000 keys below one hive's classes per unit of the scale."""
    for i in range(2200 * scale):
        progid = "%s%d.File.%d" % (tag, i % 211, i)
        key = prefix + "\\" + progid
        m.key(root, key, text_value("", "%s file %d" % (tag, i)))
        m.command(root, key, "open", '"C:\\Program Files\\%s%d\\app.exe" "%%1"' % (tag, i % 211))
        ext = prefix + "\\.%s%d" % (tag.lower(), i)
        if i < 1400 * scale:
            m.key(root, ext, text_value("", progid), text_value("Content Type", "application/x-%s%d" % (tag, i)),
                  text_value("PerceivedType", "document"))
            m.key(root, ext + "\\OpenWithProgids", none_value(progid))
    # Office's own file types (the Word and Excel commands of the installed
    # suite) with their extensions, templates and open-with lists.
    for i in range(100 * scale):
        progid = "%s.%sTemplate.%d" % ("Word" if i % 2 else "Excel", tag, i)
        key = prefix + "\\" + progid
        m.key(root, key, text_value("", "Office template %d" % i))
        for verb in ("Open", "New", "Print"):
            m.command(root, key, verb, WORD if i % 2 else EXCEL)
        ext = prefix + "\\.%so%d" % (tag.lower(), i)
        m.key(root, ext, text_value("", progid))
        m.key(root, ext + "\\OpenWithProgids", none_value(progid))
        m.key(root, ext + "\\" + progid + "\\ShellNew", text_value("NullFile", ""))
    for i in range(200 * scale):
        m.command(root, prefix + "\\Applications\\%sapp%d.exe" % (tag.lower(), i), "open",
                  '"C:\\Program Files\\%sApp%d\\%sapp%d.exe" "%%1"' % (tag, i, tag.lower(), i))
    for i in range(50 * scale):
        m.command(root, prefix + "\\SystemFileAssociations\\.%ss%d" % (tag.lower(), i), "edit",
                  '"C:\\Program Files\\%sEdit\\edit.exe" "%%1"' % tag)


def explorer_choices(m, scale):
    """The user's choices and open-with lists of 1,000 extensions."""
    for i in range(1000 * scale):
        base = FILE_EXTS + "\\.m%d" % i
        m.key(HKCU, base + "\\OpenWithList", text_value("a", "app%d.exe" % (i % 211)), text_value("MRUList", "a"))
        m.key(HKCU, base + "\\OpenWithProgids", none_value("M%d.File.%d" % (i % 211, i)))
        if i % 3 == 0:
            m.key(HKCU, base + "\\UserChoice", text_value("ProgId", "M%d.File.%d" % (i % 211, i)),
                  text_value("Hash", "h%08x" % (i * 2654435761 % 2**32)))


def installer_products(m, scale):
    """300 Windows Installer products of other programs (one in ten an Office
    component) with their features, properties, cached packages and upgrade
    codes."""
    for i in range(300 * scale):
        office = i % 10 == 0
        code = ("0000610%04X00000100000000F01FEC" % i) if office else ("%08X7B2C4D5E8F901A2B3C4D5E6F" % (0xA1000000 + i))
        name = "Office Shared Component %d" % i if office else "Program P%d" % i
        package = "C:\\Windows\\Installer\\%x.msi" % (0x7f0000 + i)
        m.key(HKLM, "SOFTWARE\\Classes\\Installer\\Products\\" + code, text_value("ProductName", name),
              dword_value("Language", 1033))
        m.key(HKLM, "SOFTWARE\\Classes\\Installer\\Features\\" + code, text_value("Main", ""))
        m.key(HKLM, USER_DATA + "\\" + code + "\\InstallProperties", text_value("DisplayName", name),
              text_value("LocalPackage", package),
              text_value("Publisher", "Microsoft Corporation" if office else "Vendor P%d Ltd" % i))
        m.key(HKLM, "SOFTWARE\\Classes\\Installer\\UpgradeCodes\\%08X1111222233334444555566667" % (0xB1000000 + i),
              none_value(code))
        m.files.append("file %d %s readonly" % (65536 + 512 * (i % 64), package))


def shortcuts(m, scale):
    """Start-menu shortcuts of other programs: some 525 with Office's own."""
    for i in range(400 * scale):
        m.files.append("lnk C:\\ProgramData\\%s\\Vendor P%d\\App %d.lnk -> C:\\Program Files\\Vendor P%d\\app%d.exe"
                       % (START_MENU, i % 60, i, i % 60, i))
    for i in range(110 * scale):
        m.files.append("lnk %%APPDATA%%\\%s\\Tools %d\\Tool %d.lnk -> C:\\Program Files\\Vendor U%d\\tool.exe"
                       % (START_MENU, i % 20, i, i))


def office_files(m, scale):
    """20,000 files in 200 folders below the Office program folder."""
    for i in range(20000 * scale):
        folder = i % (200 * scale)
        m.files.append("file %d %s\\Data%d\\part%d.dat" % (4096 * (1 + i % 16), OFFICE16, folder, i))


def build(scale):
    m = Machine()
    m.load_base()
    uninstall_entries(m, scale)
    classes(m, HKLM, "SOFTWARE\\Classes", "M", scale)
    classes(m, HKCU, "Software\\Classes", "U", scale)
    explorer_choices(m, scale)
    installer_products(m, scale)
    shortcuts(m, scale)
    office_files(m, scale)
    return m


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("folder")
    args = parser.parse_args()
    if args.scale < 1:
        parser.error("the scale is a whole number of at least 1")
    build(args.scale).write(args.folder)


if __name__ == "__main__":
    main()

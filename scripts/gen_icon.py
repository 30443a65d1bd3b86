#!/usr/bin/env python3
"""Draws the program's icon and writes it in the three forms the build uses.

The picture: a near-black rounded square holding a white sheet with a red
heading line and grey text lines; the sheet enters a red shredder bar, and
strips of it, one of them red, fall out below the bar.

Outputs (all from the same drawing):

  assets/window_icon.rgba         128 x 128, RGBA 8-bit, rows top to bottom,
                                  straight alpha (65,536 bytes)
  src/gui/art/window_icon_data.inc    the same bytes as a C++ initializer list
  assets/zarvelin.ico             16, 24, 32, 48 and 64 px as 32-bit DIBs with
                                  an AND mask, 256 px as PNG

Every size is drawn at its own resolution (never scaled from another bitmap):
16, 24, 32 and 48 px have their own layouts on whole pixels so that the small
icons stay sharp; 64, 128 and 256 px share the large layout. Edges are
anti-aliased by 8 x 8 supersampling of the pixels a shape's edge crosses.

Only the standard library is used, and the output is byte-for-byte
reproducible. The PNG inside the ICO is zlib-compressed, and zlib builds may
compress differently, so --check compares that image by its pixels.

Usage: gen_icon.py                 write the outputs
       gen_icon.py --check         exit 1 when a committed output differs
       gen_icon.py --preview DIR   also write PNG previews (each size, enlarged,
                                   on dark and light backgrounds) into DIR
"""

import argparse
import math
import os
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RGBA_PATH = os.path.join(ROOT, "assets", "window_icon.rgba")
ICO_PATH = os.path.join(ROOT, "assets", "zarvelin.ico")
INC_PATH = os.path.join(ROOT, "src", "gui", "art", "window_icon_data.inc")

WINDOW_ICON_SIZE = 128
ICO_SIZES = (16, 24, 32, 48, 64, 256)
ICO_PNG_SIZES = (256,)
SUPERSAMPLE = 8


def rgb(hex_text, alpha=255):
    v = int(hex_text.lstrip("#"), 16)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255, alpha)


BACKGROUND_TOP = rgb("#222227")
BACKGROUND_BOTTOM = rgb("#151518")
SHEET = rgb("#FFFFFF")
RED = rgb("#E5484D")
RED_LIP = rgb("#A92A30")
GREY_LARGE = rgb("#B4B8C0")
GREY_SMALL = rgb("#8F949E")


# ---- Layouts -----------------------------------------------------------------
#
# A layout is drawn on a grid of `grid` units; a unit is one pixel at that
# size. Rectangles are (x0, y0, x1, y1) with x1, y1 exclusive. The sheet's
# lower part and the strips' upper ends lie under the bar, which is drawn last.

def layout(grid, frame, frame_radius, sheet, sheet_radius, lines, line_radius, bar,
           bar_radius, lip, strips, strip_top, strip_radius, grey):
    """Returns the shapes of one layout, bottom to top.

    lines:  (x0, y0, x1, y1, red?) text lines on the sheet, with round ends
            when line_radius is None, else corners of line_radius
    bar:    (x0, y0, x1, y1); its lowest `lip` units are the darker front edge
    strips: (x0, x1, y_end, red?) strips falling out below the bar
    """
    fx0, fy0, fx1, fy1 = frame
    shapes = [("rrect", frame, frame_radius, ("vgrad", fy0, BACKGROUND_TOP, fy1, BACKGROUND_BOTTOM))]
    shapes.append(("rrect", sheet, sheet_radius, SHEET))
    for x0, y0, x1, y1, red in lines:
        radius = (y1 - y0) / 2 if line_radius is None else line_radius
        shapes.append(("rrect", (x0, y0, x1, y1), radius, RED if red else grey))
    for x0, x1, y_end, red in strips:
        shapes.append(("rrect", (x0, strip_top, x1, y_end), strip_radius, RED if red else SHEET))
    bx0, by0, bx1, by1 = bar
    shapes.append(("rrect", bar, bar_radius, RED_LIP))
    shapes.append(("rrect", (bx0, by0, bx1, by1 - lip), bar_radius, RED))
    return grid, shapes


LAYOUT_16 = layout(
    16, frame=(0, 0, 16, 16), frame_radius=3,
    sheet=(4, 1, 12, 10), sheet_radius=0.75,
    lines=[(5, 2, 9, 3, True), (5, 4, 11, 5, False), (5, 6, 10, 7, False)], line_radius=0,
    bar=(1, 8, 15, 11), bar_radius=1, lip=1,
    strips=[(4, 6, 14, False), (7, 9, 15, True), (10, 12, 13, False)],
    strip_top=10, strip_radius=0, grey=GREY_SMALL)

LAYOUT_24 = layout(
    24, frame=(0, 0, 24, 24), frame_radius=4.5,
    sheet=(5, 2, 19, 14), sheet_radius=1,
    lines=[(7, 4, 12, 6, True), (7, 7, 17, 8, False), (7, 9, 15, 10, False)], line_radius=0,
    bar=(2, 11, 22, 15), bar_radius=1.5, lip=1,
    strips=[(5, 7, 19, False), (9, 11, 21, True), (13, 15, 18, False), (17, 19, 20, False)],
    strip_top=14, strip_radius=0, grey=GREY_SMALL)

LAYOUT_32 = layout(
    32, frame=(1, 1, 31, 31), frame_radius=5.5,
    sheet=(7, 3, 25, 20), sheet_radius=1.5,
    lines=[(9, 5, 16, 7, True), (9, 9, 23, 10, False), (9, 12, 21, 13, False),
           (9, 15, 22, 16, False)], line_radius=0,
    bar=(3, 17, 29, 22), bar_radius=1.5, lip=1,
    strips=[(7, 10, 26, False), (12, 15, 28, True), (17, 20, 25, False), (22, 25, 27, False)],
    strip_top=21, strip_radius=0.5, grey=GREY_SMALL)

LAYOUT_48 = layout(
    48, frame=(2, 2, 46, 46), frame_radius=8,
    sheet=(13, 6, 35, 30), sheet_radius=2,
    lines=[(16, 9, 25, 11, True), (16, 14, 32, 16, False), (16, 18, 30, 20, False),
           (16, 22, 31, 24, False)], line_radius=0.5,
    bar=(6, 26, 42, 33), bar_radius=2.5, lip=2,
    strips=[(13, 17, 40, False), (19, 23, 43, True), (25, 29, 38, False), (31, 35, 41, False)],
    strip_top=31, strip_radius=1.5, grey=GREY_SMALL)

LAYOUT_128 = layout(
    128, frame=(4, 4, 124, 124), frame_radius=22,
    sheet=(36, 14, 92, 80), sheet_radius=5,
    lines=[(44, 22, 68, 28, True), (44, 36, 84, 40, False), (44, 46, 78, 50, False),
           (44, 56, 82, 60, False)], line_radius=None,
    bar=(18, 66, 110, 88), bar_radius=6, lip=6,
    strips=[(36, 44, 108, False), (48, 56, 116, True), (60, 68, 102, False),
            (72, 80, 112, False), (84, 92, 104, False)],
    strip_top=82, strip_radius=3, grey=GREY_LARGE)

LAYOUTS = {16: LAYOUT_16, 24: LAYOUT_24, 32: LAYOUT_32, 48: LAYOUT_48}


def layout_for(size):
    return LAYOUTS.get(size, LAYOUT_128)


# ---- Rasterizer --------------------------------------------------------------

def sd_rounded_rect(px, py, cx, cy, hx, hy, r):
    """Signed distance from (px, py) to a rounded rectangle (negative inside)."""
    qx = abs(px - cx) - hx + r
    qy = abs(py - cy) - hy + r
    ox = qx if qx > 0.0 else 0.0
    oy = qy if qy > 0.0 else 0.0
    inside = qx if qx > qy else qy
    if inside > 0.0:
        inside = 0.0
    return math.sqrt(ox * ox + oy * oy) + inside - r


def fill_color(fill, y):
    if fill[0] == "vgrad":
        _, y0, c0, y1, c1 = fill
        t = (y - y0) / (y1 - y0)
        t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
        return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))
    return fill


def render(size):
    """Draws the icon at `size` px; returns RGBA bytes, straight alpha."""
    grid, shapes = layout_for(size)
    k = size / grid
    # Premultiplied colour, 0..1 per channel.
    acc = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]
    n = SUPERSAMPLE
    offsets = [(i + 0.5) / n for i in range(n)]
    for kind, (x0, y0, x1, y1), radius, fill in shapes:
        assert kind == "rrect"
        x0, y0, x1, y1, r = x0 * k, y0 * k, x1 * k, y1 * k, radius * k
        r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
        cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
        for py in range(max(0, math.floor(y0)), min(size, math.ceil(y1))):
            color = fill_color(fill, (py + 0.5) / k)
            a = color[3] / 255.0
            cr, cg, cb = color[0] / 255.0 * a, color[1] / 255.0 * a, color[2] / 255.0 * a
            for px in range(max(0, math.floor(x0)), min(size, math.ceil(x1))):
                d = sd_rounded_rect(px + 0.5, py + 0.5, cx, cy, hx, hy, r)
                if d >= 0.75:
                    continue
                if d <= -0.75:
                    cover = 1.0
                else:
                    hits = 0
                    for oy in offsets:
                        for ox in offsets:
                            if sd_rounded_rect(px + ox, py + oy, cx, cy, hx, hy, r) < 0.0:
                                hits += 1
                    if hits == 0:
                        continue
                    cover = hits / (n * n)
                p = acc[py * size + px]
                sa = a * cover
                keep = 1.0 - sa
                p[0] = cr * cover + p[0] * keep
                p[1] = cg * cover + p[1] * keep
                p[2] = cb * cover + p[2] * keep
                p[3] = sa + p[3] * keep
    out = bytearray(size * size * 4)
    for i, (r_, g_, b_, a_) in enumerate(acc):
        alpha = int(a_ * 255.0 + 0.5)
        if alpha == 0:
            continue
        out[4 * i:4 * i + 4] = bytes((
            min(255, int(r_ / a_ * 255.0 + 0.5)),
            min(255, int(g_ / a_ * 255.0 + 0.5)),
            min(255, int(b_ / a_ * 255.0 + 0.5)),
            alpha))
    return bytes(out)


# ---- File formats ------------------------------------------------------------

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def encode_png(width, height, rgba):
    stride = width * 4
    raw = b"".join(b"\x00" + rgba[y * stride:(y + 1) * stride] for y in range(height))
    return (PNG_SIGNATURE
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


def encode_dib(size, rgba):
    """An icon image as a 32-bit DIB: BGRA rows bottom-up, then the AND mask."""
    mask_stride = (size + 31) // 32 * 4
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):
        row_mask = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = rgba[(y * size + x) * 4:(y * size + x) * 4 + 4]
            xor += bytes((b, g, r, a))
            if a == 0:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask += row_mask
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def encode_ico(images):
    """images: list of (size, rgba)."""
    entries = []
    blobs = []
    offset = 6 + 16 * len(images)
    for size, rgba in images:
        blob = encode_png(size, size, rgba) if size in ICO_PNG_SIZES else encode_dib(size, rgba)
        dim = 0 if size >= 256 else size
        entries.append(struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs)


def ico_pixels(data):
    """An ICO's directory and images with every PNG image replaced by its
    header and decompressed scanlines, so that two encodings of the same
    pixels compare equal. None when the file is not a well-formed ICO."""
    try:
        _, kind, count = struct.unpack_from("<HHH", data, 0)
        if kind != 1:
            return None
        result = []
        for i in range(count):
            w, h, colors, _, planes, bits, length, offset = struct.unpack_from(
                "<BBBBHHII", data, 6 + 16 * i)
            blob = data[offset:offset + length]
            if len(blob) != length:
                return None
            if blob.startswith(PNG_SIGNATURE):
                pos, header, idat = len(PNG_SIGNATURE), None, b""
                while pos < len(blob):
                    (n,) = struct.unpack_from(">I", blob, pos)
                    chunk_kind, body = blob[pos + 4:pos + 8], blob[pos + 8:pos + 8 + n]
                    if chunk_kind == b"IHDR":
                        header = body
                    elif chunk_kind == b"IDAT":
                        idat += body
                    pos += 12 + n
                blob = (b"PNG", header, zlib.decompress(idat))
            result.append((w, h, colors, planes, bits, blob))
        return result
    except (struct.error, zlib.error):
        return None


def cpp_initializer(rgba):
    lines = [
        "// Pixels of the window icon: 128 x 128 RGBA, 8 bits per channel, rows top",
        "// to bottom, straight alpha.",
        "// Generated by scripts/gen_icon.py; do not edit. Regenerate: python3",
        "// scripts/gen_icon.py; verify: --check.",
    ]
    per_line = 32
    for i in range(0, len(rgba), per_line):
        lines.append(", ".join("0x%02x" % b for b in rgba[i:i + per_line]) + ",")
    return ("\n".join(lines) + "\n").encode("ascii")


# ---- Previews ----------------------------------------------------------------

def preview(size, rgba, scale, background):
    """The icon enlarged `scale` times (nearest neighbour) over a background."""
    out = bytearray()
    br, bg, bb = background
    for y in range(size * scale):
        row = bytearray()
        for x in range(size):
            r, g, b, a = rgba[((y // scale) * size + x) * 4:((y // scale) * size + x) * 4 + 4]
            t = a / 255.0
            px = bytes((int(r * t + br * (1 - t) + 0.5), int(g * t + bg * (1 - t) + 0.5),
                        int(b * t + bb * (1 - t) + 0.5), 255))
            row += px * scale
        out += row
    return bytes(out)


def write_previews(directory, renders):
    os.makedirs(directory, exist_ok=True)
    for size, rgba in renders.items():
        scale = max(1, 256 // size)
        for name, background in (("dark", (32, 32, 32)), ("light", (240, 240, 240))):
            path = os.path.join(directory, "icon_%d_%s.png" % (size, name))
            with open(path, "wb") as f:
                f.write(encode_png(size * scale, size * scale, preview(size, rgba, scale, background)))
        with open(os.path.join(directory, "icon_%d.png" % size), "wb") as f:
            f.write(encode_png(size, size, rgba))


# ---- Main --------------------------------------------------------------------

def outputs():
    renders = {size: render(size) for size in sorted(set(ICO_SIZES) | {WINDOW_ICON_SIZE})}
    window = renders[WINDOW_ICON_SIZE]
    assert len(window) == 65536
    files = {
        RGBA_PATH: window,
        INC_PATH: cpp_initializer(window),
        ICO_PATH: encode_ico([(s, renders[s]) for s in ICO_SIZES]),
    }
    return renders, files


def same_content(path, expected, actual):
    if actual == expected:
        return True
    if path == ICO_PATH:
        wanted = ico_pixels(expected)
        return wanted is not None and wanted == ico_pixels(actual)
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="exit 1 when a committed output differs from what would be written")
    parser.add_argument("--preview", metavar="DIR", help="also write PNG previews into DIR")
    args = parser.parse_args()

    renders, files = outputs()
    if args.preview:
        write_previews(args.preview, renders)

    if args.check:
        stale = []
        for path, data in files.items():
            try:
                with open(path, "rb") as f:
                    current = f.read()
            except OSError:
                current = None
            if current is None or not same_content(path, data, current):
                stale.append(os.path.relpath(path, ROOT))
        for name in stale:
            print("%s is out of date; run scripts/gen_icon.py" % name, file=sys.stderr)
        return 1 if stale else 0

    for path, data in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote %s (%d bytes)" % (os.path.relpath(path, ROOT), len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

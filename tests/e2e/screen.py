"""The X screen as the tests see it: a dump taken with xwd, read into rows of
RGB pixels, and written as PNG for a person to look at."""
import struct
import subprocess
import time
import zlib


class Screen:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows  # rows of bytes, RGB

    def pixel(self, x, y):
        row = self.rows[y]
        return tuple(row[3 * x:3 * x + 3])

    def crop(self, left, top, right, bottom):
        return Screen(right - left, bottom - top, [r[3 * left:3 * right] for r in self.rows[top:bottom]])

    def bounding_box(self, colour, tolerance=2):
        """The smallest rectangle (left, top, right, bottom) holding every pixel
        of the colour, or None."""
        left = top = None
        right = bottom = -1
        for y, row in enumerate(self.rows):
            hits = [x for x in range(self.width) if all(abs(row[3 * x + i] - colour[i]) <= tolerance for i in range(3))]
            if not hits:
                continue
            top = y if top is None else top
            bottom = y
            left = hits[0] if left is None else min(left, hits[0])
            right = max(right, hits[-1])
        if top is None:
            return None
        return left, top, right + 1, bottom + 1

    def write_png(self, path):
        raw = b"".join(b"\x00" + bytes(r) for r in self.rows)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def parse_xwd(data):
    """A ZPixmap dump of a 24- or 32-bit TrueColor screen."""
    header = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    ncolors = header[19]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    if bits_per_pixel not in (24, 32):
        raise ValueError("xwd: %d bits per pixel" % bits_per_pixel)
    step = bits_per_pixel // 8
    offset = header_size + ncolors * 12
    def shift(mask):
        return (mask & -mask).bit_length() - 1
    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    little = byte_order == 0
    rows = []
    if step == 3 and little and (rs, gs, bs) == (16, 8, 0):
        # The usual layout, bytes blue, green, red: swapped a row at a time.
        for y in range(height):
            line = data[offset + y * bytes_per_line:offset + y * bytes_per_line + 3 * width]
            row = bytearray(line)
            row[0::3], row[2::3] = line[2::3], line[0::3]
            rows.append(row)
        return Screen(width, height, rows)
    for y in range(height):
        line = data[offset + y * bytes_per_line:offset + y * bytes_per_line + step * width]
        row = bytearray(3 * width)
        for x in range(width):
            w = int.from_bytes(line[step * x:step * x + step], "little" if little else "big")
            row[3 * x] = (w >> rs) & 0xFF
            row[3 * x + 1] = (w >> gs) & 0xFF
            row[3 * x + 2] = (w >> bs) & 0xFF
        rows.append(row)
    return Screen(width, height, rows)


def grab(display):
    # xwd looks at every window on the screen for its colours: a window that
    # goes away meanwhile (an uninstaller's console closing) fails the dump,
    # which is then simply taken again.
    for attempt in range(5):
        done = subprocess.run(["xwd", "-root", "-silent", "-display", display],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if done.returncode == 0:
            return parse_xwd(done.stdout)
        time.sleep(0.2)
    raise RuntimeError("xwd: %s" % done.stderr.decode(errors="replace").strip())

#!/usr/bin/env python3
"""draw_icons.py — draws the icons of plotgen.exe and plotprops.exe and packs
them as .ico files, at build time, from nothing but this drawing.

    draw_icons.py OUT_DIR        writes OUT_DIR/plotgen.ico and OUT_DIR/plotprops.ico

Both show a sheet of paper: plotgen's carries the filled bands of a contour
plot, plotprops' the sliders of a settings page. Each picture is a function
of a point of the unit square, sampled 4 x 4 times per pixel, so every size
is drawn sharp from the same shapes instead of being scaled from one bitmap.
The sizes Windows asks for (16 to 48 in lists and title bars, 256 for large
icons) are stored as 32-bit BMP images with their mask, 256 as PNG, as
Windows Vista and later expect; the output depends on nothing but this file.
"""
import math
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
SAMPLES = 4  # per pixel and axis

PAPER = (250, 250, 246)
EDGE = (96, 96, 104)
FOLD = (214, 214, 206)
# Contour bands from low to high, the colours of a moment plot.
BANDS = ((40, 80, 200), (40, 150, 220), (60, 185, 120), (235, 205, 50), (230, 120, 40), (200, 40, 40))
TRACK = (150, 150, 158)
KNOBS = ((40, 110, 210), (60, 170, 90), (220, 110, 40))


def in_sheet(x, y):
    """The sheet: a page with its top right corner folded down."""
    left, right, top, bottom, fold = 0.16, 0.84, 0.06, 0.94, 0.2
    if not (left <= x <= right and top <= y <= bottom):
        return None
    if x - (right - fold) > y - top:  # beyond the fold
        return None
    edge = 0.045
    near_edge = (x - left < edge or right - x < edge or y - top < edge or bottom - y < edge
                 or abs((x - (right - fold)) - (y - top)) < edge * 1.4)
    if near_edge:
        return EDGE
    if x > right - fold and y < top + fold and x - (right - fold) < y - top:  # the folded flap
        return FOLD
    return PAPER


def contour(x, y):
    """plotgen: bands of a field with its peak left of the middle of the sheet."""
    paper = in_sheet(x, y)
    if paper is not PAPER:
        return paper
    if not (0.24 <= x <= 0.76 and 0.3 <= y <= 0.86):
        return PAPER
    dx, dy = (x - 0.46) / 0.34, (y - 0.6) / 0.26
    field = 1.0 - math.sqrt(dx * dx + dy * dy) + 0.08 * math.sin(6.0 * x)
    band = min(len(BANDS) - 1, max(0, int(field * len(BANDS))))
    return BANDS[band]


def sliders(x, y):
    """plotprops: three slider tracks, each with its knob at another place."""
    paper = in_sheet(x, y)
    if paper is not PAPER:
        return paper
    for row, (knob_x, colour) in enumerate(zip((0.62, 0.38, 0.54), KNOBS)):
        track_y = 0.38 + row * 0.2
        if (x - knob_x) ** 2 + (y - track_y) ** 2 < 0.075 ** 2:
            return colour
        if 0.26 <= x <= 0.74 and abs(y - track_y) < 0.025:
            return TRACK
    return PAPER


def render(picture, size):
    """Rows of (r, g, b, a) from the top, each pixel the mean of its samples."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = picture((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((r // a, g // a, b // a, (255 * a + n // 2) // n))
        rows.append(row)
    return rows


def bmp_image(rows):
    """A 32-bit icon image: the header with twice the height, BGRA bottom up, the mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def png_image(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    size = len(rows)
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_file(picture):
    images = [png_image(render(picture, s)) if s == 256 else bmp_image(render(picture, s)) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: draw_icons.py OUT_DIR\n")
        return 2
    for name, picture in (("plotgen", contour), ("plotprops", sliders)):
        with open(f"{sys.argv[1]}/{name}.ico", "wb") as f:
            f.write(ico_file(picture))
    return 0


if __name__ == "__main__":
    sys.exit(main())

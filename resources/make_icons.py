#!/usr/bin/env python3
"""Draws Orvanta's two icons and writes them as ICO files beside this script.

The picture: an amber disc shading to orange, with a darker rim and a white
"play" triangle with rounded corners. Edges are anti-aliased from signed
distances, so every size is drawn directly rather than scaled down.

Every frame is 32 bits per pixel with alpha. Frames of 64 pixels and more
in window.ico, and the 256-pixel frame of app.ico, are stored as PNG (read
by Windows Vista and later), a seventh of a bitmap's size or less. The
others are bitmaps with an AND mask, which every reader of icons knows.

  window.ico  96 x 96, and the sizes 125 %, 150 %, 175 % and 200 % display
              scales ask for (120, 144, 168, 192), all PNG (window icon
              and logo)
  app.ico     16 x 16 and 32 x 32, and the small and large icon sizes of the
              same scales (20, 24, 40, 48, 64), bitmaps, and 256 x 256,
              PNG, for Explorer's large views (application icon: taskbar,
              title bar, Alt+Tab, tray and Explorer)

Standard library only; the output is the same byte for byte on every run
(the PNG deflate stream comes from zlib at level 9, a fixed setting).
Usage: make_icons.py [--check]   (--check compares instead of writing, and
exits with 1 when a committed icon differs from what this script draws)
"""

import math
import os
import struct
import sys
import zlib

# Colours, (r, g, b) 0..255.
AMBER = (255, 196, 64)   # upper left of the disc
ORANGE = (236, 112, 20)  # lower right of the disc
RIM = (170, 70, 8)
WHITE = (255, 255, 255)


class Style:
    """Proportions of the picture for one pixel size. The small sizes get a
    relatively larger triangle and a rim of at least one pixel so they stay
    legible."""

    def __init__(self, size):
        self.size = size
        self.disc_radius = size / 2 - (1.0 if size >= 64 else 0.5)
        self.rim_width = max(1.0, size * 0.03)
        self.triangle_radius = size * (0.255 if size >= 64 else 0.27)
        self.corner_radius = size * (0.045 if size >= 32 else 0.02)


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - dx * t, py - ay - dy * t)


def polygon_sdf(px, py, pts):
    """Signed distance to a convex polygon: negative inside."""
    d = min(segment_distance(px, py, *pts[i], *pts[(i + 1) % len(pts)]) for i in range(len(pts)))
    inside = True
    for i in range(len(pts)):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
        if (bx - ax) * (py - ay) - (by - ay) * (px - ax) < 0:
            inside = False
            break
    return -d if inside else d


def play_triangle(style):
    """Vertices of the triangle, shrunk by the corner radius (the rounding
    adds it back), centroid nudged right of the centre so the triangle looks
    centred in the disc. Listed so that the interior is on the left of each
    edge in y-down coordinates."""
    c = style.size / 2
    cx, cy = c + style.size * 0.035, c
    r = style.triangle_radius - 2 * style.corner_radius  # inradius shrinks by corner_radius
    # The upright left edge on a pixel boundary: sharp even at 16 x 16.
    left = cx - r / 2 - style.corner_radius
    cx += round(left) - left
    pts = []
    for k in range(3):
        a = math.radians(120 * k)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def render(size):
    """Returns rows of (r, g, b, a) floats, r/g/b 0..255 straight (not
    premultiplied), a 0..1, top row first."""
    style = Style(size)
    tri = play_triangle(style)
    c = size / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            # Disc: coverage from the distance to its edge, in pixels.
            d_disc = math.hypot(px - c, py - c) - style.disc_radius
            alpha = clamp01(0.5 - d_disc)
            if alpha == 0.0:
                row.append((0.0, 0.0, 0.0, 0.0))
                continue
            # Diagonal shading, light from the upper left, slightly curved so
            # the disc reads as a lens rather than a flat plate.
            u = clamp01(((px + py) / (2 * size) - 0.1) / 0.8)
            u = clamp01(u + 0.25 * (math.hypot(px - c, py - c) / style.disc_radius) ** 2 - 0.1)
            colour = mix(AMBER, ORANGE, u)
            colour = mix(colour, RIM, clamp01(style.rim_width + d_disc + 0.5))
            d_tri = polygon_sdf(px, py, tri) - style.corner_radius
            colour = mix(colour, WHITE, clamp01(0.5 - d_tri))
            row.append(colour + (alpha,))
        rows.append(row)
    return rows


def dib_and_mask(size, opaque):
    """AND mask rows, bottom row first, each padded to 32 bits: 1 where the
    background shows through."""
    stride = ((size + 31) // 32) * 4
    out = bytearray()
    for y in reversed(range(size)):
        bits = bytearray(stride)
        for x in range(size):
            if not opaque[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bits
    return bytes(out)


def bitmap_info_header(size, bit_count, image_bytes):
    # The height counts the colour rows and the mask rows together.
    return struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bit_count, 0, image_bytes, 0, 0, 0, 0)


def icon_image_32(rows):
    size = len(rows)
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += bytes((round(b), round(g), round(r), round(a * 255)))
    mask = dib_and_mask(size, [[round(p[3] * 255) > 0 for p in row] for row in rows])
    return bitmap_info_header(size, 32, len(pixels) + len(mask)) + bytes(pixels) + mask


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def png_filtered_row(line, previous):
    """The row as PNG stores it: a filter type byte, then the filtered bytes.
    Of the five filters, the one whose output has the smallest sum of
    magnitudes (the usual guess at what deflates best); the first of equals."""
    n, bpp = len(line), 4
    left = bytes(bpp) + line[:-bpp]
    upper_left = bytes(bpp) + previous[:-bpp]
    candidates = (
        line,
        bytes((line[i] - left[i]) & 255 for i in range(n)),
        bytes((line[i] - previous[i]) & 255 for i in range(n)),
        bytes((line[i] - ((left[i] + previous[i]) >> 1)) & 255 for i in range(n)),
        bytes((line[i] - paeth(left[i], previous[i], upper_left[i])) & 255 for i in range(n)),
    )
    kind = min(range(5), key=lambda k: sum(v if v < 128 else 256 - v for v in candidates[k]))
    return bytes((kind,)) + candidates[kind]


def icon_image_png(rows):
    """The image as a PNG: 8-bit RGBA, not interlaced, only the IHDR, IDAT
    and IEND chunks (no time, text or gamma chunks), deflated by zlib at its
    highest level, so that the same picture always gives the same bytes."""
    size = len(rows)
    raw = bytearray()
    previous = bytes(size * 4)
    for row in rows:
        line = bytes(v for r, g, b, a in row for v in (round(r), round(g), round(b), round(a * 255)))
        raw += png_filtered_row(line, previous)
        previous = line
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + png_chunk(b'IDAT', zlib.compress(bytes(raw), 9)) +
            png_chunk(b'IEND', b''))


def ico_file(images):
    """images: list of (size, image bytes), every image 32 bits per pixel."""
    header = struct.pack('<HHH', 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b'', b''
    for size, image in images:
        # Width and height 0 mean 256; colour count 0 means 8 bits or more.
        side = 0 if size == 256 else size
        entries += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        data += image
    return header + entries + data


def icon_image(size, png_from):
    rows = render(size)
    return size, icon_image_png(rows) if size >= png_from else icon_image_32(rows)


WINDOW_SIZES = (96, 120, 144, 168, 192)
WINDOW_PNG_FROM = 64
APP_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
APP_PNG_FROM = 256


def build():
    return {
        'window.ico': ico_file([icon_image(n, WINDOW_PNG_FROM) for n in WINDOW_SIZES]),
        'app.ico': ico_file([icon_image(n, APP_PNG_FROM) for n in APP_SIZES]),
    }


def main(argv):
    check = argv[1:] == ['--check']
    if argv[1:] and not check:
        print(next(line for line in __doc__.splitlines() if line.startswith('Usage:')), file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    stale = []
    for name, data in build().items():
        path = os.path.join(here, name)
        if check:
            try:
                with open(path, 'rb') as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(name)
        else:
            with open(path, 'wb') as f:
                f.write(data)
    if stale:
        print('differs from what make_icons.py draws: ' + ', '.join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Draws the control panel's icons and its menu-bar bitmap.

Writes res/app.ico, res/settings.ico, res/info.ico, res/channel.ico,
res/device.ico and res/toolbar.bmp. Only the Python standard library is used,
so the images can be regenerated anywhere:

    python3 tools/make-icons.py [output-folder]

Every shape is a signed distance field evaluated once per pixel centre; the
distance gives the anti-aliased coverage. Designs use a 16-unit grid whose
edges fall on whole pixels at 16, 32 and 48 px, which keeps the small sizes
crisp. Icons are 32-bit with straight alpha; sizes below 256 are stored as
DIBs (readable by every icon loader), 256 as PNG.
"""

import math
import os
import struct
import sys
import zlib

# The maker's palette: dark slate panels, an orange accent, blue for
# information.
PANEL_EDGE = (0x10, 0x17, 0x1F)
PANEL_TOP = (0x41, 0x53, 0x67)
PANEL_BOTTOM = (0x1B, 0x25, 0x30)
ACCENT = (0xFF, 0x93, 0x26)
ACCENT_EDGE = (0xB8, 0x55, 0x00)
LIGHT = (0xE9, 0xEE, 0xF3)
TRACK = (0x3A, 0x46, 0x54)
LED = (0x3F, 0xE0, 0x6C)
INFO_TOP = (0x52, 0xA6, 0xF2)
INFO_BOTTOM = (0x1C, 0x5F, 0xBE)
INFO_EDGE = (0x12, 0x45, 0x8C)
METER_GREEN = (0x3F, 0xD4, 0x6A)
METER_YELLOW = (0xFF, 0xD2, 0x3F)
METER_RED = (0xFF, 0x48, 0x3F)
HOLE = (0x05, 0x08, 0x0B)
RING = (0xC3, 0xCC, 0xD6)


class Canvas:
    """A w x h RGBA image in straight alpha; (x, y) pixel centres at +0.5."""

    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, sdf, colour, opacity=1.0, box=None):
        """Composites colour (an RGB tuple or a function of x, y) over the
        image wherever sdf(x, y) < 0, with a one-pixel soft edge."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0 = max(0, int(math.floor(x0)) - 1)
        y0 = max(0, int(math.floor(y0)) - 1)
        x1 = min(self.w, int(math.ceil(x1)) + 1)
        y1 = min(self.h, int(math.ceil(y1)) + 1)
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx, cy = x + 0.5, y + 0.5
                cover = min(1.0, max(0.0, 0.5 - sdf(cx, cy))) * opacity
                if cover <= 0.0:
                    continue
                rgb = colour(cx, cy) if callable(colour) else colour
                dst = self.px[y * self.w + x]
                a = cover + dst[3] * (1.0 - cover)
                for i in range(3):
                    dst[i] = (rgb[i] * cover + dst[i] * dst[3] * (1.0 - cover)) / a
                dst[3] = a

    def rgba(self):
        """Rows top to bottom of (r, g, b, a) byte tuples."""
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                alpha = int(round(a * 255))
                if alpha == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((int(round(r)), int(round(g)), int(round(b)), alpha))
            rows.append(row)
        return rows


def rrect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2, (y1 - y0) / 2
    r = min(r, hx, hy)

    def d(px, py):
        qx = abs(px - cx) - hx + r
        qy = abs(py - cy) - hy + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r

    return d


def circle(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) - r


def polyline(points, width):
    segs = list(zip(points, points[1:]))
    half = width / 2

    def d(px, py):
        best = 1e9
        for (ax, ay), (bx, by) in segs:
            vx, vy = bx - ax, by - ay
            t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)
            t = min(1.0, max(0.0, t))
            best = min(best, math.hypot(px - ax - t * vx, py - ay - t * vy))
        return best - half

    return d


def vgradient(top, bottom, y0, y1):
    def c(_x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3))

    return c


def edge_width(k):
    """Outline width in pixels for scale k: one pixel up to 32 px, then a
    little more so large sizes do not look hairline."""
    return 1.0 if k <= 2 else k * 0.5


def panel(cv, k, x0, y0, x1, y1, r, dy=0.0):
    """The maker's dark panel with its outline."""
    y0, y1 = y0 + dy, y1 + dy
    box = (x0 * k, y0 * k, x1 * k, y1 * k)
    cv.fill(rrect(x0 * k, y0 * k, x1 * k, y1 * k, r * k), PANEL_EDGE, box=box)
    e = edge_width(k)
    cv.fill(rrect(x0 * k + e, y0 * k + e, x1 * k - e, y1 * k - e, r * k - e),
            vgradient(PANEL_TOP, PANEL_BOTTOM, y0 * k, y1 * k), box=box)


def draw_app(cv, k, dy=0.0):
    """Audio interface front panel with a waveform across it."""
    panel(cv, k, 0, 2, 16, 14, 2.2, dy)
    mid = 8 + dy
    amp = 3.6
    pts = []
    n = 48
    for i in range(n + 1):
        t = i / n
        x = 2.0 + t * 12.0
        env = math.sin(math.pi * t) ** 0.7
        # Fewer cycles at 16 px, where a denser wave turns to mush.
        cycles = 1.75 if k == 1 else 2.25
        y = mid - amp * env * math.sin(2 * math.pi * cycles * t)
        pts.append((x * k, y * k))
    width = 1.5 if k == 1 else 1.25 * k
    if k >= 2:
        cv.fill(rrect(2 * k, mid * k - 0.5, 14 * k, mid * k + 0.5, 0), TRACK)
    cv.fill(polyline(pts, width), ACCENT, box=(1.5 * k, (mid - amp - 1) * k, 14.5 * k, (mid + amp + 1) * k))
    if k >= 2:
        cv.fill(circle(13.6 * k, (3.9 + dy) * k, 0.55 * k), LED)


def draw_settings(cv, k):
    """Three faders of a mixing desk."""
    tw = 1.0 * k
    for cx, knob in ((2.5, 10.5), (7.5, 4.5), (12.5, 8.5)):
        cv.fill(rrect((cx - tw / 2 / k) * k, 1 * k, (cx + tw / 2 / k) * k, 15 * k, 0), TRACK)
        x0, x1 = (cx - 2.5) * k, (cx + 2.5) * k
        y0, y1 = (knob - 1.5) * k, (knob + 1.5) * k
        cv.fill(rrect(x0, y0, x1, y1, 0.6 * k), ACCENT_EDGE)
        e = edge_width(k)
        cv.fill(rrect(x0 + e, y0 + e, x1 - e, y1 - e, 0.6 * k - e), ACCENT)
        if k >= 2:
            cv.fill(rrect(x0 + e, knob * k - 0.5 * max(1, k / 2), x1 - e, knob * k + 0.5 * max(1, k / 2), 0), LIGHT)


def draw_info(cv, k):
    """A blue disc with a white letter i."""
    c = 8 * k
    cv.fill(circle(c, c, 7.5 * k), INFO_EDGE)
    cv.fill(circle(c, c, 7.5 * k - edge_width(k)), vgradient(INFO_TOP, INFO_BOTTOM, 0, 16 * k))
    if k == 1:
        cv.fill(rrect(7, 3, 9, 5, 0.4), LIGHT)
    else:
        cv.fill(circle(c, 4.5 * k, 1.25 * k), LIGHT)
    cv.fill(rrect(7 * k, 7 * k, 9 * k, 12.5 * k if k > 1 else 12 * k, 0.3 * k), LIGHT)


def draw_channel(cv, k):
    """A channel strip: level meter beside a fader."""
    panel(cv, k, 2, 0, 14, 16, 1.8)
    segs = ((3, 5, METER_RED), (5, 8, METER_YELLOW), (8, 14, METER_GREEN))
    for y0, y1, colour in segs:
        gap = 0 if k == 1 else 0.5
        cv.fill(rrect(4 * k, y0 * k, 6 * k, y1 * k - gap, 0), colour)
    cv.fill(rrect(10 * k, 2.5 * k, 11 * k, 14.5 * k if k > 1 else 14 * k, 0), RING if k == 1 else TRACK)
    if k > 1:
        cv.fill(rrect(10.25 * k, 2.5 * k, 10.75 * k, 14.5 * k, 0), HOLE)
    cv.fill(rrect(8 * k, 7 * k, 13 * k, 9 * k, 0.4 * k), LIGHT)
    if k > 1:
        cv.fill(rrect(8 * k, 7.75 * k, 13 * k, 8.25 * k, 0), TRACK)


def draw_device(cv, k):
    """A small interface box with two jacks, a level knob and a power LED."""
    panel(cv, k, 0, 3, 16, 13, 1.8)
    for cx in (4.0, 9.0):
        cv.fill(circle(cx * k, 8 * k, 2.5 * k), RING)
        cv.fill(circle(cx * k, 8 * k, 1.25 * k), HOLE)
    cv.fill(circle(13.5 * k, 6 * k, 0.9 * k), LED)
    cv.fill(circle(13.5 * k, 10 * k, 1.4 * k), ACCENT)


# ---------------------------------------------------------------- file formats

def png_bytes(rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib_bytes(rows):
    """Icon image: BITMAPINFOHEADER (double height), BGRA bottom-up, AND mask."""
    h, w = len(rows), len(rows[0])
    xor = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + bytes(mask)


def ico_bytes(images):
    """images: list of (size, data) with data a DIB or a PNG."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs += data
    return out + blobs


def bmp_file_bytes(rows, key=(192, 192, 192)):
    """32-bit BMP with straight alpha. Fully transparent pixels carry the
    classic toolbar mask colour, so a colour-keyed image list works too."""
    h, w = len(rows), len(rows[0])
    pixels = b""
    for row in reversed(rows):
        for r, g, b, a in row:
            if a == 0:
                r, g, b = key
            pixels += bytes((b, g, r, a))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def render(draw, size, height=None):
    cv = Canvas(size, height or size)
    draw(cv, size / 16)
    return cv.rgba()


def make_icon(draw, sizes):
    images = []
    for size in sizes:
        rows = render(draw, size)
        images.append((size, png_bytes(rows) if size >= 256 else dib_bytes(rows)))
    return ico_bytes(images)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "res")
    small = (16, 20, 24, 32, 48)
    icons = {
        "app.ico": (draw_app, small + (256,)),
        "settings.ico": (draw_settings, small),
        "info.ico": (draw_info, small),
        "channel.ico": (draw_channel, small),
        "device.ico": (draw_device, small),
    }
    for name, (draw, sizes) in icons.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(make_icon(draw, sizes))
    # The About button image: the application glyph, moved up one pixel to
    # fit the 15-pixel-high toolbar cell.
    cv = Canvas(16, 15)
    draw_app(cv, 1, dy=-1.0)
    with open(os.path.join(out, "toolbar.bmp"), "wb") as f:
        f.write(bmp_file_bytes(cv.rgba()))


if __name__ == "__main__":
    main()

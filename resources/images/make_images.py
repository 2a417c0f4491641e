#!/usr/bin/env python3
"""Draws the program's pictures (toolbar and menu images, list images, icons, the splash picture)
from the shapes below and writes them as PNG files beside this script. Plain Python 3 only: the
shapes are rasterised here with 4x4 supersampling and written with zlib.

    python3 resources/images/make_images.py

The PNG files are kept in the repository; run this again after changing a shape.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4


# --- canvas -----------------------------------------------------------------------------------

class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, colour, coverage):
        if coverage <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        r, g, b, a = colour
        a *= coverage
        dst = self.pixels[y * self.width + x]
        out_a = a + dst[3] * (1 - a)
        if out_a <= 0:
            return
        for i, c in enumerate((r, g, b)):
            dst[i] = (c * a + dst[i] * dst[3] * (1 - a)) / out_a
        dst[3] = out_a

    def fill(self, inside, bbox, colour):
        """Covers every pixel of bbox with colour in proportion to the samples `inside` accepts.
        colour may be a function of (x, y) for gradients."""
        x0, y0, x1, y1 = bbox
        step = 1.0 / SAMPLES
        for y in range(max(0, int(math.floor(y0))), min(self.height, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(math.floor(x0))), min(self.width, int(math.ceil(x1)) + 1)):
                hits = 0
                for sy in range(SAMPLES):
                    py = y + (sy + 0.5) * step
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) * step, py):
                            hits += 1
                if hits:
                    c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self.blend(x, y, c, hits / (SAMPLES * SAMPLES))

    def png(self, path):
        rows = b""
        for y in range(self.height):
            row = bytearray([0])
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                row += bytes(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))
            rows += bytes(row)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
                      + chunk(b"IEND", b""))


def rgb(hex_text, alpha=1.0):
    return (int(hex_text[0:2], 16) / 255, int(hex_text[2:4], 16) / 255, int(hex_text[4:6], 16) / 255, alpha)


# --- shapes, in a coordinate space scaled by `s` and moved by (ox, oy) ---------------------------

class Pen:
    def __init__(self, canvas, scale=1.0, ox=0.0, oy=0.0):
        self.c, self.s, self.ox, self.oy = canvas, scale, ox, oy

    def p(self, x, y):
        return self.ox + x * self.s, self.oy + y * self.s

    def polygon(self, points, colour):
        pts = [self.p(*pt) for pt in points]
        xs, ys = [q[0] for q in pts], [q[1] for q in pts]

        def inside(x, y):
            hit = False
            j = len(pts) - 1
            for i in range(len(pts)):
                (xi, yi), (xj, yj) = pts[i], pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        self.c.fill(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        (a, b), (c, d) = self.p(x0, y0), self.p(x1, y1)
        r = radius * self.s

        def inside(x, y):
            if not (a <= x <= c and b <= y <= d):
                return False
            cx = min(max(x, a + r), c - r)
            cy = min(max(y, b + r), d - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 1e-9

        self.c.fill(inside, (a, b, c, d), colour)

    def ellipse(self, cx, cy, rx, ry, colour, inner=0.0):
        (x, y), rx, ry = self.p(cx, cy), rx * self.s, ry * self.s
        ir = inner * self.s

        def inside(px, py):
            d = ((px - x) / rx) ** 2 + ((py - y) / ry) ** 2
            return d <= 1 and (ir <= 0 or math.hypot(px - x, py - y) >= ir)

        self.c.fill(inside, (x - rx, y - ry, x + rx, y + ry), colour)

    def stroke(self, points, width, colour):
        pts = [self.p(*pt) for pt in points]
        half = width * self.s / 2
        segments = list(zip(pts, pts[1:])) or [(pts[0], pts[0])]

        def inside(x, y):
            for (x0, y0), (x1, y1) in segments:
                dx, dy = x1 - x0, y1 - y0
                length = dx * dx + dy * dy
                t = 0 if length == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length))
                if (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= half * half:
                    return True
            return False

        xs, ys = [q[0] for q in pts], [q[1] for q in pts]
        self.c.fill(inside, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half), colour)


def arc(cx, cy, r, start_deg, end_deg, steps=24, ry=None):
    ry = r if ry is None else ry
    return [(cx + r * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
             cy - ry * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)))
            for i in range(steps + 1)]


# --- the command images, drawn in a 32 x 32 space ---------------------------------------------

INK = rgb("2b3a55")
PAPER = rgb("ffffff")
PAPER_EDGE = rgb("6b7a99")
BLUE = rgb("2f6fd0")
GREEN = rgb("2e9e44")
RED = rgb("d23c3c")
FOLDER = rgb("f2c14e")
FOLDER_EDGE = rgb("b5862a")


def page(pen, lines=True):
    pen.polygon([(7, 3), (20, 3), (26, 9), (26, 29), (7, 29)], PAPER_EDGE)
    pen.polygon([(8.2, 4.2), (19.5, 4.2), (24.8, 9.5), (24.8, 27.8), (8.2, 27.8)], PAPER)
    pen.polygon([(19.5, 4.2), (19.5, 9.5), (24.8, 9.5)], rgb("d9dfeb"))
    if lines:
        for y in (13, 17, 21):
            pen.stroke([(11, y), (22, y)], 1.6, rgb("9aa8c2"))


def plus_badge(pen):
    pen.ellipse(24, 24, 7.5, 7.5, rgb("ffffff"))
    pen.ellipse(24, 24, 6.5, 6.5, GREEN)
    pen.stroke([(24, 20.5), (24, 27.5)], 2.4, PAPER)
    pen.stroke([(20.5, 24), (27.5, 24)], 2.4, PAPER)


def folder(pen, open_folder=False):
    pen.polygon([(3, 8), (12, 8), (15, 11), (29, 11), (29, 27), (3, 27)], FOLDER_EDGE)
    pen.polygon([(4.2, 9.2), (11.5, 9.2), (14.5, 12.2), (27.8, 12.2), (27.8, 25.8), (4.2, 25.8)], FOLDER)
    if open_folder:
        pen.polygon([(3, 27), (8, 15), (31, 15), (27, 27)], FOLDER_EDGE)
        pen.polygon([(4.6, 25.8), (8.8, 16.2), (29.2, 16.2), (26.1, 25.8)], rgb("f7d57f"))


def gear(pen, cx, cy, r, colour):
    teeth = []
    for i in range(16):
        angle = math.radians(i * 22.5)
        radius = r if i % 2 == 0 else r * 0.72
        teeth.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    pen.polygon(teeth, colour)
    pen.ellipse(cx, cy, r * 0.32, r * 0.32, PAPER)


def pencil(pen):
    pen.polygon([(13, 27), (14, 21), (27, 8), (31, 12), (18, 25)], rgb("e39b2d"))
    pen.polygon([(13, 27), (14, 21), (18, 25)], rgb("f4dcb0"))
    pen.polygon([(27, 8), (29, 6), (33, 10), (31, 12)], RED)


def draw_new_file(pen):
    page(pen)
    pen.stroke([(11, 9), (11, 15), (15, 15)], 2.2, BLUE)
    plus_badge(pen)


def draw_new_job(pen):
    gear(pen, 14, 14, 11, rgb("5b6f96"))
    plus_badge(pen)


def draw_new_group(pen):
    folder(pen)
    plus_badge(pen)


def draw_open(pen):
    folder(pen, open_folder=True)
    pen.stroke([(20, 3), (20, 10)], 2.4, GREEN)
    pen.polygon([(16, 8), (24, 8), (20, 13)], GREEN)


def draw_save(pen):
    pen.rect(4, 4, 28, 28, BLUE, radius=2.5)
    pen.rect(9, 4, 23, 12, rgb("e8eef8"))
    pen.rect(18, 5.5, 21, 10.5, BLUE)
    pen.rect(8, 16, 24, 28, PAPER)
    for y in (20, 24):
        pen.stroke([(11, y), (21, y)], 1.4, rgb("9aa8c2"))


def draw_properties(pen):
    pen.rect(4, 5, 28, 27, PAPER_EDGE, radius=2)
    pen.rect(5.2, 9, 26.8, 25.8, PAPER)
    pen.rect(5.2, 6.2, 26.8, 9, rgb("9fb3d9"))
    for y in (13, 17.5, 22):
        pen.rect(8, y - 1.3, 10.6, y + 1.3, GREEN)
        pen.stroke([(13, y), (24, y)], 1.6, rgb("7c8aa6"))


def draw_edit_job(pen):
    page(pen, lines=False)
    gear(pen, 15.5, 17, 6.5, rgb("5b6f96"))


def draw_delete(pen):
    pen.stroke([(8, 8), (24, 24)], 5, RED)
    pen.stroke([(24, 8), (8, 24)], 5, RED)


def draw_edit_syntax(pen):
    page(pen)
    pencil(pen)


def draw_check_syntax(pen):
    page(pen)
    pen.stroke([(11, 20), (16, 26), (29, 10)], 4.2, GREEN)


def draw_run(pen):
    pen.polygon([(9, 4), (27, 16), (9, 28)], rgb("1f7a33"))
    pen.polygon([(10.6, 7), (24.4, 16), (10.6, 25)], GREEN)


def draw_cancel(pen):
    pen.ellipse(16, 16, 12.5, 12.5, RED)
    pen.rect(9, 13.5, 23, 18.5, PAPER, radius=1)


def draw_refresh(pen):
    pen.stroke(arc(16, 16, 10, 20, 170), 3.2, BLUE)
    pen.polygon([(2.5, 13), (10.5, 13), (6.3, 19.5)], BLUE)
    pen.stroke(arc(16, 16, 10, 200, 350), 3.2, BLUE)
    pen.polygon([(29.5, 19), (21.5, 19), (25.7, 12.5)], BLUE)


TOOLBAR = [draw_new_file, draw_new_job, draw_new_group, draw_open, draw_save, draw_properties,
           draw_delete, draw_edit_syntax, draw_check_syntax, draw_run, draw_cancel, draw_refresh]
MENU = [draw_new_file, draw_new_job, draw_new_group, draw_open, draw_save, draw_properties, draw_edit_job,
        draw_delete, draw_edit_syntax, draw_check_syntax, draw_run, draw_cancel, draw_refresh]


def strip(drawers, size, name):
    canvas = Canvas(size * len(drawers), size)
    for index, draw in enumerate(drawers):
        draw(Pen(canvas, size / 32.0, index * size, 0))
    canvas.png(os.path.join(HERE, name))


# --- list images, icons and the product picture ------------------------------------------------

def draw_function(pen):  # member lists: a function
    pen.polygon([(16, 3), (29, 16), (16, 29), (3, 16)], rgb("7b3fb0"))
    pen.polygon([(16, 8), (24, 16), (16, 24), (8, 16)], rgb("b58ae0"))


def draw_property(pen):  # member lists: a property
    pen.rect(4, 6, 28, 26, rgb("3d6fa8"), radius=3)
    pen.rect(7, 10, 25, 13, PAPER)
    pen.rect(7, 17, 19, 20, PAPER)


def draw_small_folder(pen):
    folder(pen)


def draw_small_file(pen):
    page(pen)


def draw_small_open_folder(pen):
    folder(pen, open_folder=True)


def draw_small_script(pen):
    page(pen, lines=False)
    pen.stroke([(11, 11), (11, 21), (18, 21)], 3, BLUE)


def draw_wheel(pen, colour=rgb("ffffff"), hub=rgb("f2c14e")):
    pen.ellipse(16, 16, 14, 14, colour, inner=11)
    for angle in range(0, 360, 45):
        a = math.radians(angle)
        pen.stroke([(16 + 3 * math.cos(a), 16 + 3 * math.sin(a)), (16 + 12 * math.cos(a), 16 + 12 * math.sin(a))],
                   1.8, colour)
    pen.ellipse(16, 16, 4, 4, hub)


def draw_app_icon(pen):
    pen.rect(0.5, 0.5, 31.5, 31.5, rgb("23407a"), radius=6)
    draw_wheel(Pen(pen.c, pen.s * 0.8, pen.ox + 3.2 * pen.s, pen.oy + 3.2 * pen.s))


def draw_job_groups_pane(pen):
    folder(pen)
    pen.stroke([(10, 18), (22, 18)], 2, FOLDER_EDGE)


def draw_logs_pane(pen):
    pen.rect(5, 3, 27, 29, PAPER_EDGE, radius=2)
    pen.rect(6.4, 4.4, 25.6, 27.6, PAPER)
    for y, colour in ((9, GREEN), (14, BLUE), (19, RED), (24, BLUE)):
        pen.rect(8.5, y - 1.5, 11.5, y + 1.5, colour)
        pen.stroke([(14, y), (23, y)], 1.6, rgb("7c8aa6"))


def glyph_arc(cx, cy, r, start_deg, end_deg, steps=24):
    """An arc in glyph space, where y grows upwards."""
    return [(x, 2 * cy - y) for x, y in arc(cx, cy, r, start_deg, end_deg, steps)]


GLYPHS = {  # a stroke font for the title; x-height 5, cap height 8, baseline at 0
    "L": ([[(0, 8), (0, 0), (4.2, 0)]], 4.2),
    "a": ([glyph_arc(2.3, 2.5, 2.3, 0, 360, 32), [(4.6, 5), (4.6, 0)]], 4.6),
    "r": ([[(0, 5), (0, 0)], glyph_arc(2.6, 2.4, 2.6, 180, 80, 12)], 3.1),
    "k": ([[(0, 8), (0, 0)], [(3.8, 5), (0, 1.7)], [(1.4, 2.9), (4.0, 0)]], 4.0),
    "w": ([[(0, 5), (1.3, 0), (2.6, 4.2), (3.9, 0), (5.2, 5)]], 5.2),
    "h": ([[(0, 8), (0, 0)], glyph_arc(2.1, 2.9, 2.1, 180, 0, 16) + [(4.2, 0)]], 4.2),
    "e": ([[(0.1, 2.5), (4.6, 2.5)] + glyph_arc(2.35, 2.5, 2.3, 0, 320, 28)], 4.7),
    "l": ([[(0, 8), (0, 0)]], 0),
}


def draw_title(canvas, text, x, baseline, unit, width, colour):
    for letter in text:
        strokes, advance = GLYPHS[letter]
        pen = Pen(canvas, unit, x, baseline)
        for points in strokes:
            pen.stroke([(px, -py) for px, py in points], width, colour)
        x += (advance + 1.9) * unit


def splash():
    width, height = 495, 297
    canvas = Canvas(width, height)
    top, bottom = rgb("1d3466"), rgb("2f7f9f")
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3)) + (1.0,)
        for x in range(width):
            canvas.pixels[y * width + x] = list(colour)
    Pen(canvas).rect(0, 226, width, 230, rgb("f2c14e", 0.9))
    draw_wheel(Pen(canvas, 3.4, 28, 58))
    draw_title(canvas, "Larkwheel", 168, 146, 5.4, 1.3, rgb("ffffff"))
    for i, (x, y) in enumerate(((186, 190), (207, 183), (228, 190))):  # a lark's flight: three wing beats
        Pen(canvas).stroke([(x - 9, y - 5), (x, y), (x + 9, y - 5)], 3 - i * 0.6, rgb("f2c14e"))
    canvas.png(os.path.join(HERE, "Splash.png"))


def single(draw, size, name):
    canvas = Canvas(size, size)
    draw(Pen(canvas, size / 32.0))
    canvas.png(os.path.join(HERE, name))


if __name__ == "__main__":
    strip(TOOLBAR, 32, "Toolbar.png")
    strip(MENU, 16, "MenuImages.png")
    strip([draw_function, draw_property], 16, "MemberList.png")
    strip([draw_small_folder, draw_small_file, draw_small_open_folder, draw_small_script], 11, "SampleTree.png")
    single(draw_app_icon, 48, "Larkwheel.png")
    single(draw_app_icon, 16, "LarkwheelSmall.png")
    single(draw_job_groups_pane, 16, "JobGroupsPane.png")
    single(draw_logs_pane, 16, "LogsPane.png")
    splash()

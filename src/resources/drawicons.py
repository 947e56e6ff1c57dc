#!/usr/bin/env python3
"""Draws the program's icon set: quimbly.svg and quimbly-<size>.png beside this script.

The icon is a blue question mark on white inside a blue frame. At 16 pixels it is hand-set pixel
by pixel; the larger sizes are drawn from the same shapes as the SVG, with the frame snapped to
whole pixels so that it stays crisp. Only the standard library is used; run it again after a
change of the shapes below and commit what it writes.
"""

import math
import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)

# The 16-pixel design: '#' blue, '.' white.
PIXELS_16 = [
    "################",
    "#..............#",
    "#.....####.....#",
    "#....##..##....#",
    "#....##..##....#",
    "#........##....#",
    "#.......##.....#",
    "#......##......#",
    "#......##......#",
    "#......##......#",
    "#..............#",
    "#......##......#",
    "#......##......#",
    "#..............#",
    "#..............#",
    "################",
]

# The question mark in the 16-unit square of the SVG: a hook (an arc, then straight to the stem)
# drawn with a round-ended pen of width STROKE, and a round dot.
ARC_CENTRE = (8.0, 5.0)
ARC_RADIUS = 2.0
ARC_FROM = 180.0  # degrees, y pointing down, turning clockwise on screen
ARC_TO = 420.0
HOOK_LINE = [(8.0 + 2.0 * math.cos(math.radians(60.0)), 5.0 + 2.0 * math.sin(math.radians(60.0))),
             (8.0, 8.0), (8.0, 9.0)]
STROKE = 2.0
DOT_CENTRE = (8.0, 12.0)
DOT_RADIUS = 1.1


def svg_text():
    start = (ARC_CENTRE[0] + ARC_RADIUS * math.cos(math.radians(ARC_FROM)),
             ARC_CENTRE[1] + ARC_RADIUS * math.sin(math.radians(ARC_FROM)))
    end = HOOK_LINE[0]
    path = (f"M{start[0]:g} {start[1]:g} A{ARC_RADIUS:g} {ARC_RADIUS:g} 0 1 1 {end[0]:.3f} {end[1]:.3f} "
            + " ".join(f"L{x:g} {y:g}" for x, y in HOOK_LINE[1:]))
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">\n'
        '  <rect x="0.5" y="0.5" width="15" height="15" fill="#ffffff" stroke="#0000ff" stroke-width="1"/>\n'
        f'  <path d="{path}" fill="none" stroke="#0000ff" stroke-width="{STROKE:g}" '
        'stroke-linecap="round" stroke-linejoin="round"/>\n'
        f'  <circle cx="{DOT_CENTRE[0]:g}" cy="{DOT_CENTRE[1]:g}" r="{DOT_RADIUS:g}" fill="#0000ff"/>\n'
        '</svg>\n')


def distance_to_segment(p, a, b):
    ax, ay = a
    bx, by = b
    px, py = p
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def distance_to_arc(p):
    cx, cy = ARC_CENTRE
    angle = math.degrees(math.atan2(p[1] - cy, p[0] - cx)) % 360.0
    while angle < ARC_FROM:
        angle += 360.0
    if angle <= ARC_TO:
        return abs(math.hypot(p[0] - cx, p[1] - cy) - ARC_RADIUS)
    ends = [(cx + ARC_RADIUS * math.cos(math.radians(a)), cy + ARC_RADIUS * math.sin(math.radians(a)))
            for a in (ARC_FROM, ARC_TO)]
    return min(math.hypot(p[0] - x, p[1] - y) for x, y in ends)


def in_mark(p):
    if math.hypot(p[0] - DOT_CENTRE[0], p[1] - DOT_CENTRE[1]) <= DOT_RADIUS:
        return True
    d = min([distance_to_arc(p)] + [distance_to_segment(p, a, b) for a, b in zip(HOOK_LINE, HOOK_LINE[1:])])
    return d <= STROKE / 2.0


def draw(size, samples=8):
    """Rows of RGB pixels: a frame of whole pixels, the mark sampled samples x samples per pixel."""
    frame = max(1, round(size / 16))
    scale = 16.0 / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if x < frame or y < frame or x >= size - frame or y >= size - frame:
                row.append(BLUE)
                continue
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    point = ((x + (sx + 0.5) / samples) * scale, (y + (sy + 0.5) / samples) * scale)
                    hits += in_mark(point)
            cover = hits / (samples * samples)
            row.append(tuple(round(w + (b - w) * cover) for w, b in zip(WHITE, BLUE)))
        rows.append(row)
    return rows


def png_bytes(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    (HERE / "quimbly.svg").write_text(svg_text(), encoding="utf-8")
    pixel_rows = [[BLUE if c == "#" else WHITE for c in line] for line in PIXELS_16]
    (HERE / "quimbly-16.png").write_bytes(png_bytes(pixel_rows))
    for size in (22, 32, 48, 64, 128, 256):
        (HERE / f"quimbly-{size}.png").write_bytes(png_bytes(draw(size)))


if __name__ == "__main__":
    main()

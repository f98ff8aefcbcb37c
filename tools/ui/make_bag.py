#!/usr/bin/env python3
"""Writes resources/UI/Bag.json, the UI toolkit's demonstration package (format: src/ui/package.h),
its item icons resources/UI/Bag/i0.png .. i9.png, and resources/Icons/i2.png, the image the
demonstration page puts on every item's own loader.

The icons are drawn here, in the game's palette, so that the package needs no art files:
    python3 tools/ui/make_bag.py
"""
import json
import math
import os
import struct
import zlib

W, H = 1080, 1920
ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "resources")

from package_parts import BG, CARD, CARD_HI, GOLD, GOLD_HI, LINE, MUTED, TEXT, ACCENT, ACCENT_2, GOOD, BAD, graph, text

ICON = 96      # pixels of an icon
SAMPLES = 4    # per axis, for smooth edges


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))


def write_png(path, size, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# Each shape is a list of layers (inside(x, y) -> bool over -1..1, colour), later ones on top.
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def diamond(cx, cy, r):
    return lambda x, y: abs(x - cx) + abs(y - cy) <= r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def star(cx, cy, r_out, r_in, points=5):
    def inside(x, y):
        a = math.atan2(y - cy, x - cx) + math.pi / 2
        d = math.hypot(x - cx, y - cy)
        sector = 2 * math.pi / points
        t = abs((a % sector) / sector * 2 - 1)  # 1 at a point, 0 between
        return d <= r_in + (r_out - r_in) * t
    return inside


def heart(x, y):
    x, y = x / 0.8, -(y + 0.1) / 0.8
    return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0


def drop(x, y):
    return circle(0, 0.2, 0.55)(x, y) or (abs(x) <= (0.2 - y) * 0.55 / 0.75 + 1e-9 and -0.6 <= y <= 0.2)


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


ICONS = [
    [(circle(0, 0, 0.8), GOLD), (circle(0, 0, 0.55), GOLD_HI), (box(-0.1, -0.35, 0.1, 0.35), GOLD)],  # coin
    [(diamond(0, 0, 0.85), ACCENT), (diamond(-0.15, -0.15, 0.35), "#A5B4FC")],                       # gem
    [(box(-0.7, -0.45, 0.7, 0.75), "#B45309"), (box(-0.8, -0.65, 0.8, -0.3), GOLD),
     (box(-0.12, -0.65, 0.12, 0.75), GOLD_HI)],                                                        # chest
    [(heart, BAD), (circle(-0.3, -0.25, 0.14), "#FCA5A5")],                                           # heart
    [(drop, ACCENT_2), (circle(-0.15, 0.25, 0.12), "#BAE6FD")],                                        # potion drop
    [(star(0, 0.05, 0.9, 0.4), GOLD_HI)],                                                              # star
    [(circle(0, 0, 0.8), GOOD), (ring(0, 0, 0.5, 0.3), "#BBF7D0")],                                    # ring
    [(box(-0.12, -0.85, 0.12, 0.45), MUTED), (box(-0.45, 0.4, 0.45, 0.55), GOLD),
     (box(-0.1, 0.55, 0.1, 0.85), "#B45309")],                                                         # sword
    [(circle(0, -0.05, 0.75), "#A855F7"), (box(-0.2, -0.9, 0.2, -0.6), "#A855F7"),
     (circle(-0.25, -0.25, 0.15), "#E9D5FF")],                                                         # orb
    [(box(-0.65, -0.75, 0.65, 0.75), TEXT), (box(-0.45, -0.45, 0.45, -0.35), LINE),
     (box(-0.45, -0.1, 0.45, 0.0), LINE), (box(-0.45, 0.25, 0.2, 0.35), LINE)],                        # scroll
]


def draw_icon(layers):
    rows = []
    for py in range(ICON):
        row = []
        for px in range(ICON):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / ICON) * 2 - 1
                    y = ((py + (sy + 0.5) / SAMPLES) / ICON) * 2 - 1
                    colour = None
                    for inside, c in layers:
                        if inside(x, y):
                            colour = c
                    if colour:
                        r, g, b = rgb(colour)
                        acc[0] += r
                        acc[1] += g
                        acc[2] += b
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            if acc[3]:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(255 * acc[3] / n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


COLUMNS, CELL, GAP = 5, 176, 20
GRID_W = COLUMNS * CELL + (COLUMNS - 1) * GAP

components = {
    # One slot of the grid: a button whose "icon" loader shows the item and whose title is its count.
    "BagItem": {"type": "button", "width": CELL, "height": CELL, "children": [
        graph("bg", 0, 0, CELL, CELL, CARD_HI, radius=28, lineSize=3, lineColor=LINE),
        {"type": "loader", "name": "icon", "x": 28, "y": 18, "width": 120, "height": 120},
        text("title", 0, 128, CELL - 16, 44, "", 30, GOLD_HI, align="right", bold=True),
    ]},
    "BagWin": {"width": W, "height": H, "opaque": True, "clip": True, "children": [
        graph("bg", 0, 0, W, H, BG, shape="rect", relations=["size"]),
        graph("glow", -260, -300, 900, 900, CARD, shape="circle", alpha=0.55, touchable=False),
        text("heading", 80, 90, 920, 110, "背包", 96, TEXT, align="left", bold=True),
        text("hint", 80, 200, 920, 60, "点一件物品看它的图标", 34, MUTED, align="left"),
        {"type": "list", "name": "list", "x": (W - GRID_W) // 2, "y": 300, "width": GRID_W, "height": 1000,
         "item": "BagItem", "columns": COLUMNS, "lineGap": GAP, "columnGap": GAP, "numItems": 0},
        # The last item clicked: its icon and the icon's address.
        graph("detail", 80, 1440, 920, 300, CARD, radius=40, lineSize=3, lineColor=LINE, relations=["bottom"]),
        graph("n10", 120, 1480, 220, 220, CARD_HI, radius=32, relations=["bottom"]),
        {"type": "loader", "name": "n11", "x": 140, "y": 1500, "width": 180, "height": 180, "relations": ["bottom"]},
        text("n12", 380, 1490, 580, 60, "选中的物品", 34, MUTED, align="left", relations=["bottom"]),
        text("n13", 380, 1560, 580, 120, "", 34, TEXT, align="left", wrap=True, relations=["bottom"]),
    ]},
}

images = {}
for i, layers in enumerate(ICONS):
    pixels = draw_icon(layers)
    write_png(os.path.join(ROOT, "UI", "Bag", "i%d.png" % i), ICON, pixels)
    images["i%d" % i] = "Bag/i%d.png" % i
    if i == 2:
        write_png(os.path.join(ROOT, "Icons", "i2.png"), ICON, pixels)

out = os.path.join(ROOT, "UI", "Bag.json")
with open(out, "w", encoding="utf-8") as f:
    json.dump({"name": "Bag", "images": images, "components": components}, f, ensure_ascii=False, indent=1)
    f.write("\n")
print("wrote", os.path.normpath(out))

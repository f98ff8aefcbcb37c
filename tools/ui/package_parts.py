"""The parts the UI package generators share: the game's palette and the graph and text objects
of the package format (src/ui/package.h)."""

# Palette: deep navy ground, light cards, one accent per meaning.
BG = "#0F172A"
BG_GLOW = "#1E293B"
CARD = "#1E293BFF"
CARD_HI = "#273449"
LINE = "#334155"
TEXT = "#F8FAFC"
MUTED = "#94A3B8"
ACCENT = "#6366F1"   # primary actions
ACCENT_2 = "#0EA5E9"  # second mode
GOOD = "#22C55E"
BAD = "#EF4444"
GOLD = "#F59E0B"
GOLD_HI = "#FCD34D"
DIM = "#020617C8"    # behind dialogs

# Type scale.
T_HUGE, T_TITLE, T_HEAD, T_BODY, T_SMALL = 150, 96, 60, 44, 34


def graph(name, x, y, w, h, color, shape="roundRect", radius=0, **kw):
    g = {"type": "graph", "name": name, "x": x, "y": y, "width": w, "height": h, "shape": shape, "color": color}
    if radius:
        g["radius"] = radius
    g.update(kw)
    return g


def text(name, x, y, w, h, value, size=T_BODY, color=TEXT, align="center", bold=False, **kw):
    t = {"type": "text", "name": name, "x": x, "y": y, "width": w, "height": h, "text": value,
         "fontSize": size, "color": color, "align": align, "valign": "middle"}
    if bold:
        t["bold"] = True
    t.update(kw)
    return t

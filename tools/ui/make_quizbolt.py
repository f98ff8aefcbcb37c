#!/usr/bin/env python3
"""Writes resources/UI/Quizbolt.json, the game's UI package (format: src/ui/package.h).

The layout is kept here rather than in the JSON so that the palette, type sizes and shared
parts stay consistent across screens. Run it after changing the design:
    python3 tools/ui/make_quizbolt.py
"""
import json
import os

from package_parts import (ACCENT, ACCENT_2, BAD, BG, BG_GLOW, CARD, CARD_HI, DIM, GOLD, GOLD_HI, GOOD, LINE,
                           MUTED, T_BODY, T_HEAD, T_HUGE, T_SMALL, T_TITLE, TEXT, graph, text)

W, H = 1080, 1920
TEXTS = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "Texts")
with open(os.path.join(TEXTS, "zh.json"), encoding="utf-8") as f:
    ZH = json.load(f)


class K(str):
    """A text the player reads, by its key in resources/Texts/*.json. The package keeps the key
    beside the Chinese text, which shows when no language table has the key."""

    def __new__(cls, key):
        if key not in ZH:
            raise KeyError("resources/Texts/zh.json has no text " + key)
        text = super().__new__(cls, ZH[key])
        text.key = key
        return text


def keyed(node):
    """Every "text" or "title" given as K gains its "textKey" or "titleKey"."""
    if isinstance(node, list):
        return [keyed(n) for n in node]
    if not isinstance(node, dict):
        return node
    out = {}
    for field, value in node.items():
        out[field] = keyed(value)
        if field in ("text", "title") and isinstance(value, K):
            out[field + "Key"] = value.key
    return out


def use(kind, component, name, x, y, **kw):
    c = {"type": kind, "component": component, "name": name, "x": x, "y": y}
    c.update(kw)
    return c


def background():
    return [
        graph("bg", 0, 0, W, H, BG, shape="rect", relations=["size"]),
        graph("glow1", -260, -300, 900, 900, BG_GLOW, shape="circle", alpha=0.55, touchable=False),
        graph("glow2", 640, 1500, 700, 700, BG_GLOW, shape="circle", alpha=0.45, touchable=False,
              relations=["bottom"]),
    ]


def page(children, **kw):
    desc = {"width": W, "height": H, "opaque": True, "clip": True, "children": background() + children}
    desc.update(kw)
    return desc


def dialog(children, card_y=560, card_h=800):
    """A dimmed screen with a centred card. Children are given relative to the card but become
    direct children of the page, which looks its controls up by their own names."""
    placed = []
    for child in [graph("card", 0, 0, 900, card_h, CARD_HI, radius=48, lineSize=3, lineColor=LINE)] + children:
        child = dict(child, x=child.get("x", 0) + 90, y=child.get("y", 0) + card_y)
        child["relations"] = child.get("relations", []) + ["middle"]
        placed.append(child)
    return {"width": W, "height": H, "opaque": True,
            "children": [graph("dim", 0, 0, W, H, DIM, shape="rect", relations=["size"])] + placed}


components = {}

# ---- shared parts ----
components["CoinIcon"] = {"width": 72, "height": 72, "children": [
    graph("outer", 0, 0, 72, 72, GOLD, shape="circle"),
    graph("inner", 12, 12, 48, 48, GOLD_HI, shape="circle"),
    text("mark", 0, 0, 72, 72, "$", 40, "#B45309", bold=True),
]}

components["CoinBadge"] = {"type": "button", "width": 300, "height": 100, "children": [
    graph("bg", 0, 0, 300, 100, CARD, radius=50, lineSize=2, lineColor=LINE),
    use("component", "CoinIcon", "icon_coin", 16, 14),
    text("title", 96, 0, 150, 100, "0", T_BODY, GOLD_HI, align="left", bold=True),
    graph("plus_bg", 240, 25, 50, 50, GOLD, shape="circle"),
    text("plus", 240, 25, 50, 50, "+", 40, "#1F2937", bold=True),
]}

# A coin count that is only shown (no action behind it).
components["CoinChip"] = {"width": 300, "height": 100, "children": [
    graph("bg", 0, 0, 300, 100, CARD, radius=50, lineSize=2, lineColor=LINE),
    use("component", "CoinIcon", "icon_coin", 16, 14),
    text("title", 96, 0, 180, 100, "0", T_BODY, GOLD_HI, align="left", bold=True),
]}

# Pops under the score on a right answer.
components["RightAnswer"] = {"width": 300, "height": 80, "children": [
    graph("bg", 0, 0, 300, 80, GOOD, radius=40),
    text("title", 0, 0, 300, 80, "✓  +1", T_BODY, TEXT, bold=True),
], "transitions": [{"name": "t0", "keys": [
    {"target": "", "property": "visible", "time": 0, "duration": 0, "to": 1},
    {"target": "", "property": "alpha", "time": 0, "duration": 0, "to": 1},
    {"target": "", "property": "scale", "time": 0, "duration": 0.18, "from": 0.5, "to": 1.0, "ease": "backOut"},
    {"target": "", "property": "y", "time": 0, "duration": 0.6, "from": 190, "to": 160, "ease": "quadOut"},
    {"target": "", "property": "alpha", "time": 0.35, "duration": 0.25, "to": 0},
    {"target": "", "property": "visible", "time": 0.6, "duration": 0, "to": 0},
]}]}

components["ScoreChip"] = {"width": 300, "height": 100, "children": [
    graph("bg", 0, 0, 300, 100, CARD, radius=50, lineSize=2, lineColor=LINE),
    text("label", 30, 0, 110, 100, K("hud.score"), T_SMALL, MUTED, align="left"),
    text("score_num", 130, 0, 140, 100, "0", T_HEAD, TEXT, align="right", bold=True),
]}

components["ScoreCard"] = {"width": 440, "height": 230, "children": [
    graph("bg", 0, 0, 440, 230, CARD, radius=36, lineSize=2, lineColor=LINE),
    text("label", 0, 26, 440, 60, K("best.label"), T_SMALL, MUTED),
    text("score_num", 0, 86, 440, 120, "0", T_TITLE, TEXT, bold=True),
]}

components["BestPanel"] = {"type": "button", "width": 920, "height": 230, "children": [
    use("component", "ScoreCard", "bestScore", 0, 0, set={"label": {"text": K("best.competition")}}),
    use("component", "ScoreCard", "bestRank", 480, 0, set={"label": {"text": K("best.training")}}),
]}


def big_button(name, color, w=820, h=170):
    components[name] = {"type": "button", "width": w, "height": h, "children": [
        graph("shadow", 0, 10, w, h, "#00000055", radius=h // 2, relations=["size"]),
        graph("bg", 0, 0, w, h, color, radius=h // 2, relations=["size"]),
        text("title", 0, 0, w, h, "", T_HEAD, TEXT, bold=True, relations=["size"]),
    ]}


big_button("PrimaryButton", ACCENT)
big_button("SecondaryButton", ACCENT_2)
big_button("GoodButton", GOOD, 460, 200)
big_button("BadButton", BAD, 460, 200)
big_button("GoldButton", GOLD, 700, 150)
big_button("PlainButton", CARD_HI, 700, 150)
components["PlainButton"]["children"][1]["lineSize"] = 3
components["PlainButton"]["children"][1]["lineColor"] = LINE

components["ModeButton"] = {"type": "button", "width": 880, "height": 200, "children": [
    graph("shadow", 0, 10, 880, 200, "#00000055", radius=48),
    graph("bg", 0, 0, 880, 200, ACCENT, radius=48),
    graph("badge", 40, 40, 120, 120, "#FFFFFF33", shape="circle"),
    text("mark", 40, 40, 120, 120, "?", T_HEAD, TEXT, bold=True),
    text("title", 200, 32, 640, 80, "", T_HEAD, TEXT, align="left", bold=True),
    text("sub", 200, 110, 640, 56, "", T_SMALL, "#E0E7FF", align="left"),
]}

components["RoundButton"] = {"type": "button", "width": 150, "height": 150, "children": [
    graph("bg", 0, 0, 150, 150, CARD, shape="circle", lineSize=3, lineColor=LINE),
    text("title", 0, 0, 150, 150, "", T_HEAD, TEXT, bold=True),
    text("caption", -30, 156, 210, 50, "", 30, MUTED),
]}

components["SoundButton"] = {
    "type": "button", "width": 150, "height": 150,
    "controllers": [{"name": "button", "pages": ["on", "off"], "selected": 0}],
    "children": [
        graph("bg", 0, 0, 150, 150, CARD, shape="circle", lineSize=3, lineColor=LINE),
        text("note_on", 0, 0, 150, 150, "♪", 68, TEXT, bold=True, gear={"controller": "button", "pages": [0]}),
        text("note_off", 0, 0, 150, 150, "♪", 68, "#475569", bold=True, gear={"controller": "button", "pages": [1]}),
        graph("slash", 20, 69, 110, 12, BAD, radius=6, gear={"controller": "button", "pages": [1]}),
        text("caption_on", -30, 156, 210, 50, K("sound.on"), 30, MUTED, gear={"controller": "button", "pages": [0]}),
        text("caption_off", -30, 156, 210, 50, K("sound.off"), 30, MUTED, gear={"controller": "button", "pages": [1]}),
    ]}

# The equation: num1 symbol num2 = num3.
components["NumBox"] = {"width": 220, "height": 200, "children": [
    text("title", 0, 0, 220, 200, "0", T_HUGE, TEXT, bold=True),
]}
components["AnswerBox"] = {"width": 260, "height": 200, "children": [
    graph("bg", 0, 10, 260, 180, "#0F172A", radius=32, lineSize=4, lineColor=ACCENT),
    text("title", 18, 0, 224, 200, "?", T_HUGE, GOLD_HI, bold=True),  # inset: long entries shrink inside the frame
]}
components["Symbol"] = {
    "width": 120, "height": 200,
    "controllers": [{"name": "symbol", "pages": ["plus", "minus", "times", "divide"], "selected": 0}],
    "children": [
        text("plus", 0, 0, 120, 200, "+", 130, ACCENT_2, bold=True, gear={"controller": "symbol", "pages": [0]}),
        text("minus", 0, 0, 120, 200, "−", 130, ACCENT_2, bold=True, gear={"controller": "symbol", "pages": [1]}),
        text("times", 0, 0, 120, 200, "×", 130, ACCENT_2, bold=True, gear={"controller": "symbol", "pages": [2]}),
        text("divide", 0, 0, 120, 200, "÷", 130, ACCENT_2, bold=True, gear={"controller": "symbol", "pages": [3]}),
    ]}


def equation(answer_box):
    return {"width": 1000, "height": 340, "children": [
        graph("bg", 0, 0, 1000, 340, CARD, radius=56, lineSize=3, lineColor=LINE),
        use("component", "NumBox", "num1", 20, 70, set={"title": {"text": "8"}}),
        use("component", "Symbol", "symbol", 240, 70),
        use("component", "NumBox", "num2", 360, 70, set={"title": {"text": "5"}}),
        text("equals", 580, 70, 110, 200, "=", 130, MUTED, bold=True),
        use("component", "AnswerBox", "num3", 700, 70) if answer_box else
        use("component", "NumBox", "num3", 720, 70, set={"title": {"text": "13"}}),
    ]}


components["Equation"] = equation(False)
components["EquationInput"] = equation(True)

# After a miss: what it cost, and the right answer (filled in by the page).
components["ErrorWarning"] = {"width": 800, "height": 194, "children": [
    graph("bg", 0, 0, 800, 194, "#EF4444E6", radius=60),
    text("title", 0, 12, 800, 92, K("play.warning"), T_HEAD, TEXT, bold=True),
    text("answer", 0, 100, 800, 78, "", T_BODY, TEXT),
]}

# A run paused by the player: over the whole page, so nothing under it takes a tap.
components["PauseVeil"] = {"width": W, "height": H, "children": [
    graph("dim", 0, 0, W, H, DIM, shape="rect", relations=["size"]),
    {"type": "component", "name": "card", "x": 190, "y": 640, "width": 700, "height": 640, "relations": ["middle"],
     "children": [
        graph("bg", 0, 0, 700, 640, CARD_HI, radius=48, lineSize=4, lineColor=ACCENT),
        text("title", 0, 50, 700, 120, K("pause.title"), T_TITLE, TEXT, bold=True),
        text("note", 0, 180, 700, 60, K("pause.note"), T_SMALL, MUTED),
        use("button", "PrimaryButton", "btn_resume", 60, 280, title=K("pause.resume"), width=580, height=140),
        use("button", "PlainButton", "btn_menu", 60, 450, title=K("pause.menu"), width=580, height=130),
    ]},
]}

components["HelpCard"] = {"width": 900, "height": 300, "children": [
    graph("bg", 0, 0, 900, 300, CARD_HI, radius=40, lineSize=3, lineColor=ACCENT),
    text("title", 40, 30, 820, 70, K("play.help_title"), T_HEAD, TEXT, bold=True),
    text("body", 40, 110, 820, 160, K("play.help_body"), T_BODY, MUTED, wrap=True),
]}


def hud():
    """The bar shared by both play pages."""
    return [
        use("component", "ScoreChip", "score", 40, 70),
        {"type": "progress", "name": "life_bar", "x": 390, "y": 102, "width": 300, "height": 36,
         "min": 0, "max": 3, "value": 3, "segments": True, "gap": 14, "fillColor": BAD, "trackColor": LINE},
        use("button", "CoinBadge", "coin_num", 740, 70),
        {"type": "progress", "name": "CountDown", "x": 60, "y": 230, "width": 960, "height": 34,
         "min": 0, "max": 100, "value": 100, "fillColor": GOOD, "lowColor": BAD, "trackColor": LINE},
        use("component", "RightAnswer", "right_answer", 40, 190, visible=False),
    ]


def skip_button(y):
    return use("button", "PlainButton", "btn_skip", 240, y, title=K("hud.skip"),
               width=600, height=120, set={"title": {"fontSize": T_BODY - 4}}, relations=["bottom"])


def pause_veil():
    return use("component", "PauseVeil", "pause", 0, 0, visible=False, relations=["size"])


# ---- screens ----
components["Loading"] = page([
    graph("logo_ring", 390, 560, 300, 300, "#6366F155", shape="circle", relations=["middle"]),
    graph("logo", 420, 590, 240, 240, ACCENT, shape="circle", relations=["middle"]),
    text("logo_mark", 420, 590, 240, 240, "Q", 150, TEXT, bold=True, relations=["middle"]),
    text("title", 0, 900, W, 140, "Quizbolt", 120, TEXT, bold=True, relations=["middle"]),
    text("subtitle", 0, 1052, W, 70, K("loading.subtitle"), T_BODY, MUTED, relations=["middle"]),
    {"type": "component", "name": "dots", "x": 420, "y": 1300, "width": 240, "height": 60,
     "relations": ["middle"], "children": [
        graph("dot1", 20, 10, 40, 40, ACCENT, shape="circle", alpha=0.25),
        graph("dot2", 100, 10, 40, 40, ACCENT, shape="circle", alpha=0.25),
        graph("dot3", 180, 10, 40, 40, ACCENT, shape="circle", alpha=0.25),
    ], "transitions": [{"name": "pulse", "autoPlay": True, "times": -1, "keys": [
        {"target": "dot1", "property": "alpha", "time": 0, "duration": 0.4, "from": 0.25, "to": 1},
        {"target": "dot1", "property": "alpha", "time": 0.4, "duration": 0.4, "to": 0.25},
        {"target": "dot2", "property": "alpha", "time": 0.2, "duration": 0.4, "from": 0.25, "to": 1},
        {"target": "dot2", "property": "alpha", "time": 0.6, "duration": 0.4, "to": 0.25},
        {"target": "dot3", "property": "alpha", "time": 0.4, "duration": 0.4, "from": 0.25, "to": 1},
        {"target": "dot3", "property": "alpha", "time": 0.8, "duration": 0.4, "to": 0.25},
        {"target": "dot1", "property": "alpha", "time": 1.2, "duration": 0, "to": 0.25},
    ]}]},
    text("tips", 0, 1400, W, 70, K("loading.tips"), T_SMALL, MUTED, relations=["middle"]),
    text("version", 0, 1800, W, 60, "v1.0", 28, "#475569", relations=["bottom"]),
])

components["MainMenu"] = page([
    use("button", "SoundButton", "btn_sound", 50, 60),
    use("button", "CoinBadge", "coin_num", 740, 70),
    graph("logo_ring", 405, 250, 270, 270, "#6366F155", shape="circle", relations=["middle"]),
    graph("logo", 430, 275, 220, 220, ACCENT, shape="circle", relations=["middle"]),
    text("logo_mark", 430, 275, 220, 220, "Q", 140, TEXT, bold=True, relations=["middle"]),
    text("title", 0, 530, W, 130, "Quizbolt", 108, TEXT, bold=True, relations=["middle"]),
    text("subtitle", 0, 676, W, 60, K("menu.subtitle"), T_BODY - 4, MUTED, relations=["middle"]),
    use("button", "BestPanel", "best_score", 80, 790, relations=["middle"]),
    use("button", "ModeButton", "btn_start1", 100, 1100, title=K("menu.competition"),
        set={"sub": {"text": K("menu.competition_sub")}, "mark": {"text": "✓"}}, relations=["bottom"]),
    use("button", "ModeButton", "btn_start2", 100, 1340, title=K("menu.training"),
        set={"sub": {"text": K("menu.training_sub")}, "mark": {"text": "#"}, "bg": {"color": ACCENT_2}}, relations=["bottom"]),
    use("button", "RoundButton", "btn_rank", 300, 1620, title="★", set={"caption": {"text": K("menu.rank")}},
        relations=["bottom"]),
    use("button", "RoundButton", "btn_share", 630, 1620, title="↗", set={"caption": {"text": K("menu.share")}},
        relations=["bottom"]),
])

components["GamePlay"] = page(hud() + [
    text("tips", 60, 330, 960, 80, K("play.question"), T_BODY, MUTED, relations=["middle"]),
    use("component", "Equation", "Equation", 40, 460, relations=["middle"]),
    use("component", "HelpCard", "tips_help", 90, 860, visible=False, relations=["middle"]),
    use("component", "ErrorWarning", "Error", 140, 880, visible=False, relations=["middle"]),
    use("button", "GoodButton", "btn_right", 60, 1180, title=K("play.right"), relations=["bottom"]),
    use("button", "BadButton", "btn_error", 560, 1180, title=K("play.wrong"), relations=["bottom"]),
    skip_button(1660),
    pause_veil(),
])

keys = []
for i, label in enumerate(["1", "2", "3", "4", "5", "6", "7", "8", "9", "del", "0", "ok"]):
    col, row = i % 3, i // 3
    x, y = 70 + col * 320, 950 + row * 170
    if label == "del":
        keys.append(use("button", "KeyButton", "btn_delete", x, y, title=K("play2.delete"), relations=["bottom"],
                        set={"bg": {"color": CARD_HI}, "title": {"fontSize": T_HEAD}}))
    elif label == "ok":
        keys.append(use("button", "KeyButton", "btn_affirm", x, y, title=K("play2.confirm"), relations=["bottom"],
                        set={"bg": {"color": GOOD}}))
    else:
        keys.append(use("button", "KeyButton", "btn_" + label, x, y, title=label, relations=["bottom"]))

components["KeyButton"] = {"type": "button", "width": 300, "height": 150, "children": [
    graph("shadow", 0, 8, 300, 150, "#00000055", radius=36),
    graph("bg", 0, 0, 300, 150, CARD, radius=36, lineSize=2, lineColor=LINE),
    text("title", 0, 0, 300, 150, "", 72, TEXT, bold=True),
]}

components["GamePlay2"] = page(hud() + [
    text("tips", 60, 310, 960, 80, K("play2.question"), T_BODY, MUTED, relations=["middle"]),
    use("component", "EquationInput", "Equation", 40, 410, relations=["middle"]),
    use("component", "HelpCard", "tips_help", 90, 440, visible=False, relations=["middle"]),
] + keys + [
    # Between the equation and the keypad, drawn over both should a font run larger.
    use("component", "ErrorWarning", "Error", 140, 752, visible=False, relations=["middle"]),
    skip_button(1650), pause_veil()])

components["CoinBurst"] = {"width": 300, "height": 300, "children": [
    graph("halo", 30, 30, 240, 240, "#F59E0B44", shape="circle"),
    {"type": "component", "component": "BigCoin", "name": "coin", "x": 60, "y": 60},
], "transitions": [{"name": "t0", "keys": [
    {"target": "coin", "property": "scale", "time": 0, "duration": 0.25, "from": 0.4, "to": 1.25, "ease": "quadOut"},
    {"target": "coin", "property": "scale", "time": 0.25, "duration": 0.2, "to": 1.0, "ease": "quadIn"},
    {"target": "halo", "property": "scale", "time": 0, "duration": 0.6, "from": 0.6, "to": 1.3, "ease": "quadOut"},
    {"target": "halo", "property": "alpha", "time": 0, "duration": 0.6, "from": 1, "to": 0.3},
    {"target": "coin", "property": "y", "time": 0.45, "duration": 0.25, "to": 40, "ease": "quadOut"},
    {"target": "coin", "property": "y", "time": 0.7, "duration": 0.25, "to": 60, "ease": "quadIn"},
]}]}
components["BigCoin"] = {"width": 180, "height": 180, "children": [
    graph("outer", 0, 0, 180, 180, GOLD, shape="circle"),
    graph("inner", 26, 26, 128, 128, GOLD_HI, shape="circle"),
    text("mark", 0, 0, 180, 180, "$", 100, "#B45309", bold=True),
]}

components["Label"] = {"width": 400, "height": 100, "children": [
    text("title", 0, 0, 400, 100, "0", T_TITLE, GOLD_HI, bold=True),
]}

components["Settlement"] = page([
    use("component", "CoinChip", "coin_num", 740, 70),
    text("heading", 0, 220, W, 120, K("settlement.heading"), T_TITLE, TEXT, bold=True, relations=["middle"]),
    {"type": "component", "name": "Settlement_scores", "x": 140, "y": 400, "width": 800, "height": 360,
     "relations": ["middle"], "children": [
        graph("bg", 0, 0, 800, 360, CARD, radius=48, lineSize=3, lineColor=LINE),
        text("label", 0, 40, 800, 60, K("settlement.score"), T_BODY, MUTED),
        text("score_num", 0, 110, 800, 200, "0", 180, TEXT, bold=True),
    ]},
    use("component", "CoinBurst", "get_coin", 390, 820, relations=["middle"]),
    use("component", "Label", "coins", 340, 1120, title="0", relations=["middle"]),
    text("coins_hint", 0, 1220, W, 60, K("settlement.coins"), T_SMALL, MUTED, relations=["middle"]),
    use("button", "GoldButton", "btn_claim", 190, 1400, title=K("settlement.double"), relations=["bottom"]),
    use("button", "PlainButton", "btn_continue", 190, 1590, title=K("settlement.continue"), relations=["bottom"]),
])

components["Revive"] = dialog([
    graph("heart_bg", 330, 60, 240, 240, "#EF444433", shape="circle"),
    text("heart", 330, 60, 240, 240, "♥", 150, BAD, bold=True),
    text("title", 0, 320, 900, 100, K("revive.title"), T_TITLE - 16, TEXT, bold=True),
    text("body", 60, 430, 780, 70, K("revive.body"), T_BODY - 4, MUTED),
    use("button", "GoodButton", "btn_revive", 100, 540, title=K("revive.watch"), width=700, height=160),
    use("button", "PlainButton", "btn_quit", 100, 740, title=K("revive.quit"), height=120, set={"title": {"fontSize": T_BODY}}),
], card_y=520, card_h=900)

components["GetCoin"] = dialog([
    use("component", "BigCoin", "coin", 360, 70),
    text("title", 0, 290, 900, 120, K("coin.title"), T_TITLE, GOLD_HI, bold=True),
    text("body", 60, 410, 780, 70, K("coin.body"), T_BODY - 4, MUTED),
    use("button", "GoldButton", "btn_get", 100, 520, title=K("coin.get"), height=160),
    use("button", "PlainButton", "btn_quit", 100, 710, title=K("coin.close"), height=120, set={"title": {"fontSize": T_BODY}}),
], card_y=520, card_h=880)

components["StatCell"] = {"width": 460, "height": 200, "children": [
    graph("bg", 0, 0, 460, 200, CARD, radius=36, lineSize=2, lineColor=LINE),
    text("label", 0, 24, 460, 56, "", T_SMALL, MUTED),
    text("num", 0, 80, 460, 100, "0", 80, TEXT, bold=True),
]}

components["RankItem"] = {"width": 920, "height": 130, "children": [
    graph("bg", 0, 0, 920, 130, CARD_HI, radius=32),
    graph("medal", 30, 25, 80, 80, GOLD, shape="circle"),
    text("place", 30, 25, 80, 80, "1", T_BODY, "#1F2937", bold=True),
    text("name", 140, 0, 500, 130, K("rank.player"), T_BODY, TEXT, align="left"),
    text("score", 600, 0, 280, 130, "0", T_HEAD, GOLD_HI, align="right", bold=True),
]}

components["Rank"] = page([
    text("heading", 0, 100, W, 120, K("rank.heading"), T_TITLE, TEXT, bold=True),
    use("component", "StatCell", "newScore", 60, 290, set={"label": {"text": K("rank.last")}}),
    use("component", "StatCell", "bestScore", 560, 290, set={"label": {"text": K("rank.best")}}),
    use("component", "StatCell", "questions_num", 60, 520, set={"label": {"text": K("rank.questions")}}),
    use("component", "StatCell", "accuracyRate", 560, 520, set={"label": {"text": K("rank.accuracy")}}),
    use("component", "StatCell", "ranking", 60, 750, width=960,
        set={"label": {"text": K("rank.rank")}}),
    text("list_heading", 80, 1010, 920, 70, K("rank.list"), T_HEAD - 8, TEXT, align="left", bold=True),
    {"type": "list", "name": "list_ranking", "x": 80, "y": 1100, "width": 920, "height": 440,
     "item": "RankItem", "lineGap": 16, "numItems": 1},
    use("button", "PrimaryButton", "btn_close", 130, 1620, title=K("rank.back"), relations=["bottom"]),
])

# StatCell "ranking" is stretched: stretch its parts too.
for child in components["StatCell"]["children"]:
    child["relations"] = ["width"]

package = {"name": "Quizbolt", "images": {}, "components": keyed(components)}
out = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "UI", "Quizbolt.json")
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "w", encoding="utf-8") as f:
    json.dump(package, f, ensure_ascii=False, indent=1)
    f.write("\n")
print("wrote", os.path.normpath(out))

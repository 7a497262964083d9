#!/usr/bin/env python3
"""Draws every in-game picture of Chomprix Hero into data/graphics/.

Run from anywhere with Debian's python3 (python3-cairo, python3-pil):
    /usr/bin/python3 tools/draw_sprites.py

Each picture is vector code below, one function per character or part. Characters are drawn in
a 64-unit box (one board tile) and can be scaled for bigger pictures: `draw_hero` and
`draw_ghost` take a centre and a scale so the scene art can reuse the same looks.
"""

import math
import os
import random

import cairo

from drawing import is_power_of_two, rounded_rect
from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT_DIR = os.path.join(ROOT, "data", "graphics")

TILE = 64  # board tile, in pixels and drawing units


def rgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


WHITE = rgb("#ffffff")
INK = rgb("#1a1020")  # the dark outline of every character
OUTLINE_UNITS = 3.0  # outline width in 64-unit boxes

# --------------------------------------------------------------------------------------------
# Hero
# --------------------------------------------------------------------------------------------

HERO_GOLD = rgb("#ffcc22")
HERO_LIGHT = rgb("#fff27a")
HERO_SHADE = rgb("#e08e10")
HERO_RADIUS = 27.5  # leaves a margin of about 3 px around the outline

# Facing: (forward vector, side vector). The side vector points from the mouth towards the
# eye, so the eye sits on top for left and right and on the left side for up and down.
HERO_FACINGS = {
    "UP": ((0.0, -1.0), (-1.0, 0.0)),
    "RIGHT": ((1.0, 0.0), (0.0, -1.0)),
    "DOWN": ((0.0, 1.0), (-1.0, 0.0)),
    "LEFT": ((-1.0, 0.0), (0.0, -1.0)),
}

# Frame: (mouth half-angle in degrees, body radius factor). Frames 1-3 chomp while walking
# (3 nearly closed at tile centres, 1 wide open half-way); 4 and 5 continue the death after
# frame 3: the mouth tears open and the body folds away.
HERO_FRAMES = {
    1: (44.0, 1.0),
    2: (24.0, 1.0),
    3: (6.0, 1.0),
    4: (100.0, 0.93),
    5: (150.0, 0.82),
}
HERO_DYING_FRAMES = (4, 5)
HERO_DYING_RIM = rgb("#fff4c0", 0.95)
HERO_EYE_HIDDEN_ABOVE = 70.0  # degrees: a mouth this wide has swallowed the eye
HERO_EYE_AT = (0.16, 0.52)  # forward, side, in radii


def hero_path(ctx, cx, cy, r, facing, mouth_deg):
    fwd = HERO_FACINGS[facing][0]
    base = math.atan2(fwd[1], fwd[0])
    a = math.radians(mouth_deg)
    ctx.new_path()
    ctx.move_to(cx, cy)
    ctx.arc(cx, cy, r, base + a, base - a + 2 * math.pi)
    ctx.close_path()


def draw_hero(ctx, cx, cy, scale, facing, frame):
    """The hero in a 64-unit box centred on (cx, cy), `scale` pixels per unit."""
    mouth_deg, size = HERO_FRAMES[frame]
    r = HERO_RADIUS * size * scale
    lw = OUTLINE_UNITS * scale
    fwd, side = HERO_FACINGS[facing]

    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if frame in HERO_DYING_FRAMES:
        # Folding away he would sink into the dark floor: a light rim keeps his shape.
        hero_path(ctx, cx, cy, r, facing, mouth_deg)
        ctx.set_source_rgba(*HERO_DYING_RIM)
        ctx.set_line_width(lw * 2.6)
        ctx.stroke()
        lw *= 1.4
    hero_path(ctx, cx, cy, r, facing, mouth_deg)
    ctx.set_line_width(lw)
    ctx.set_source_rgba(*INK)
    ctx.stroke_preserve()

    # Light always comes from the top left of the screen, whatever way the hero faces.
    grad = cairo.RadialGradient(cx - 0.38 * r, cy - 0.42 * r, 0.05 * r, cx, cy, 1.08 * r)
    grad.add_color_stop_rgba(0.0, *HERO_LIGHT)
    grad.add_color_stop_rgba(0.5, *HERO_GOLD)
    grad.add_color_stop_rgba(1.0, *HERO_SHADE)
    ctx.set_source(grad)
    ctx.fill_preserve()

    ctx.save()
    ctx.clip()
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.set_line_width(0.09 * r)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.new_path()
    ctx.arc(cx, cy, 0.72 * r, math.radians(195), math.radians(245))
    ctx.stroke()
    ctx.restore()

    if mouth_deg < HERO_EYE_HIDDEN_ABOVE:
        ex = cx + (fwd[0] * HERO_EYE_AT[0] + side[0] * HERO_EYE_AT[1]) * r
        ey = cy + (fwd[1] * HERO_EYE_AT[0] + side[1] * HERO_EYE_AT[1]) * r
        er = 0.16 * r
        ctx.new_path()
        ctx.arc(ex, ey, er, 0, 2 * math.pi)
        ctx.set_source_rgba(*INK)
        ctx.fill()
        ctx.new_path()
        ctx.arc(ex - 0.35 * er, ey - 0.35 * er, 0.38 * er, 0, 2 * math.pi)
        ctx.set_source_rgba(*WHITE)
        ctx.fill()


# Rays of the last death picture: (angle in degrees, inner radius, outer radius) in units.
BURST_RAYS = tuple((i * 45.0 - 90.0, 11.0, 25.5 if i % 2 == 0 else 19.5) for i in range(8))
BURST_SPARKS = ((-17.0, -20.0, 3.2), (19.0, -15.0, 2.4), (21.0, 18.0, 3.0), (-20.0, 16.0, 2.2))


def draw_sparkle(ctx, x, y, r, colour):
    ctx.new_path()
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.32
        a = i * math.pi / 4 - math.pi / 2
        ctx.line_to(x + rr * math.cos(a), y + rr * math.sin(a))
    ctx.close_path()
    ctx.set_source_rgba(*colour)
    ctx.fill()


def draw_hero_burst(ctx, cx, cy, scale):
    """The dying picture: a golden puff of rays and sparkles where the hero was."""
    s = scale
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for width, colour in ((11.0, HERO_DYING_RIM), (8.5, INK), (5.0, HERO_GOLD)):
        ctx.set_line_width(width * s)
        ctx.set_source_rgba(*colour)
        for deg, r0, r1 in BURST_RAYS:
            a = math.radians(deg)
            ctx.new_path()
            ctx.move_to(cx + r0 * s * math.cos(a), cy + r0 * s * math.sin(a))
            ctx.line_to(cx + r1 * s * math.cos(a), cy + r1 * s * math.sin(a))
            ctx.stroke()
    ctx.new_path()
    ctx.arc(cx, cy, 8.5 * s, 0, 2 * math.pi)
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(3.0 * s)
    ctx.stroke_preserve()
    grad = cairo.RadialGradient(cx - 2.0 * s, cy - 2.0 * s, 0.5 * s, cx, cy, 8.5 * s)
    grad.add_color_stop_rgba(0.0, *WHITE)
    grad.add_color_stop_rgba(1.0, *HERO_GOLD)
    ctx.set_source(grad)
    ctx.fill()
    for dx, dy, r in BURST_SPARKS:
        draw_sparkle(ctx, cx + dx * s, cy + dy * s, r * 1.6 * s, rgb("#fff6c8"))


# --------------------------------------------------------------------------------------------
# Ghosts
# --------------------------------------------------------------------------------------------

# Body geometry in 64-unit boxes: a dome over straight sides and a skirt along the bottom.
GHOST_LEFT, GHOST_RIGHT = 10.5, 53.5
GHOST_DOME_Y = 31.0  # centre of the dome; its top is at GHOST_DOME_Y - half the width
GHOST_HEM_Y = 52.5  # where the skirt starts; its points reach below this
GHOST_SKIRT_SAMPLES = 96

# One row per ghost: file name, body colour, skirt style, head cue. Colour and shape both tell
# the ghosts apart, so a player who cannot tell the colours apart still knows each ghost. The red
# ghost is a light red: it hunts from board 3 on, between walls tinted to a dark crimson, and a
# deeper red would sink into them.
GHOSTS = (
    ("Red", "#ff6068", "points", "bow"),
    ("Orange", "#ff961c", "scallops", "ears"),
    ("Cyan", "#1fd5ee", "wave", "antenna"),
    ("Yellow", "#f2ea36", "wave", "crown"),
    ("Green", "#39cc4a", "wave", "sprout"),
    ("Blue", "#3b66ff", "notched", "fin"),
    ("Purple", "#b048ea", "wave", "horns"),
    ("Black", "#37334a", "teeth", "hat"),
)
assert len(GHOSTS) == 8

# Skirt styles: (periods across the body, depth below the hem in units, phase shift of
# frame 2 in periods). The two frames alternate every frame, so the shift is the wiggle: each
# style's shift moves about the same area of skirt (60-75 pixels), so no ghost shimmers.
SKIRTS = {
    "points": (4, 7.0, 0.16),
    "scallops": (4, 5.5, 0.5),
    "wave": (3, 5.0, 0.19),
    "notched": (3, 6.5, 0.5),
    "teeth": (4, 5.0, 0.5),
    "wobble": (6, 3.5, 0.5),
}

# Pale and pink: far from every ghost's own colour, so the chase reads at once and the flicker
# back to a ghost's own colours at the end of the power shows on every ghost.
SCARED_BODY = rgb("#ffd4e8")
SCARED_MOUTH = rgb("#7a2a9a")


def skirt_depth(style, t):
    """Depth of the skirt below the hem at phase t (in periods) for a style; 0..1."""
    f = t % 1.0
    if style == "points":
        return 1.0 - abs(2.0 * f - 1.0)
    if style == "scallops":
        x = 2.0 * f - 1.0
        return math.sqrt(max(0.0, 1.0 - x * x))
    if style in ("wave", "wobble"):
        return 0.5 - 0.5 * math.cos(2.0 * math.pi * f)
    if style == "notched":
        # A flat hem, cut by one square-bottomed notch per period.
        return min(1.0, max(0.0, (abs(f - 0.5) - 0.13) / 0.08))
    if style == "teeth":
        return 1.0 if f < 0.5 else 0.0
    raise ValueError(style)


def skirt_points(style, frame):
    """The hem from right to left as (x, y) points, in 64-unit space."""
    periods, depth, shift = SKIRTS[style]
    width = GHOST_RIGHT - GHOST_LEFT
    phase = 0.0 if frame == 1 else shift

    def depth_at(x):
        return GHOST_HEM_Y + depth * skirt_depth(style, (GHOST_RIGHT - x) / width * periods + phase)

    if style != "teeth":
        return [(GHOST_RIGHT - width * i / GHOST_SKIRT_SAMPLES,
                 depth_at(GHOST_RIGHT - width * i / GHOST_SKIRT_SAMPLES))
                for i in range(GHOST_SKIRT_SAMPLES + 1)]
    # Square teeth need exact vertical edges: one flat run per half period.
    step = width / (2.0 * periods)
    edges = [GHOST_RIGHT]
    k = 1
    while True:
        x = GHOST_RIGHT - (k - phase * 2.0) * step
        k += 1
        if x <= GHOST_LEFT + 0.01:
            break
        if x < GHOST_RIGHT - 0.01:
            edges.append(x)
    edges.append(GHOST_LEFT)
    points = []
    for right, left in zip(edges, edges[1:]):
        y = depth_at((right + left) / 2.0)
        points += [(right, y), (left, y)]
    return points


def ghost_body_path(ctx, style, frame):
    half = (GHOST_RIGHT - GHOST_LEFT) / 2.0
    ctx.new_path()
    ctx.arc(GHOST_LEFT + half, GHOST_DOME_Y, half, math.pi, 2 * math.pi)
    ctx.line_to(GHOST_RIGHT, GHOST_HEM_Y)
    for x, y in skirt_points(style, frame):
        ctx.line_to(x, y)
    ctx.line_to(GHOST_LEFT, GHOST_HEM_Y)
    ctx.close_path()


def cue_paths(ctx, cue):
    """Yields (colour, path builder) pairs for a head cue, drawn behind the body."""
    if cue == "antenna":
        def stalk():
            ctx.new_path()
            ctx.move_to(32.0, 12.0)
            ctx.curve_to(32.5, 8.0, 35.5, 6.5, 37.5, 5.5)
        def ball():
            ctx.new_path()
            ctx.arc(38.5, 5.2, 3.3, 0, 2 * math.pi)
        return (("stalk", stalk), ("ball", ball))
    if cue == "crown":
        def crown():
            ctx.new_path()
            ctx.move_to(23.0, 14.0)
            ctx.line_to(22.0, 4.0)
            ctx.line_to(27.5, 8.5)
            ctx.line_to(32.0, 2.5)
            ctx.line_to(36.5, 8.5)
            ctx.line_to(42.0, 4.0)
            ctx.line_to(41.0, 14.0)
            ctx.close_path()
        return (("crown", crown),)
    if cue == "sprout":
        def stem():
            ctx.new_path()
            ctx.move_to(32.0, 12.0)
            ctx.line_to(32.0, 6.0)
        def leaves():
            ctx.new_path()
            ctx.move_to(32.0, 7.0)
            ctx.curve_to(28.0, 1.5, 22.0, 3.0, 20.5, 4.5)
            ctx.curve_to(23.0, 9.0, 28.5, 9.5, 32.0, 7.0)
            ctx.move_to(32.0, 6.5)
            ctx.curve_to(35.0, 1.0, 41.0, 1.5, 43.5, 3.0)
            ctx.curve_to(41.0, 8.0, 35.5, 9.0, 32.0, 6.5)
        return (("stalk", stem), ("leaf", leaves))
    if cue == "bow":
        def lobes():
            ctx.new_path()
            for sign in (-1.0, 1.0):
                ctx.move_to(32.0, 8.5)
                ctx.curve_to(32.0 + sign * 5.0, 3.0, 32.0 + sign * 10.0, 1.5, 32.0 + sign * 11.5,
                             3.0)
                ctx.curve_to(32.0 + sign * 12.5, 6.5, 32.0 + sign * 12.0, 11.0,
                             32.0 + sign * 10.5, 13.5)
                ctx.curve_to(32.0 + sign * 8.0, 12.5, 32.0 + sign * 4.0, 10.5, 32.0, 8.5)
                ctx.close_path()
        def knot():
            ctx.new_path()
            ctx.arc(32.0, 8.5, 3.4, 0, 2 * math.pi)
        return (("bow", lobes), ("knot", knot))
    if cue == "ears":
        def ears():
            ctx.new_path()
            for x in (17.5, 46.5):
                ctx.new_sub_path()
                ctx.arc(x, 11.5, 6.5, 0, 2 * math.pi)
        return (("ear", ears),)
    if cue == "fin":
        def fin():
            ctx.new_path()
            ctx.move_to(25.0, 13.0)
            ctx.curve_to(28.0, 8.0, 33.0, 3.0, 41.0, 0.8)
            ctx.curve_to(38.5, 4.5, 38.0, 8.5, 39.5, 12.5)
            ctx.close_path()
        return (("fin", fin),)
    if cue == "hat":
        def brim():
            ctx.new_path()
            rounded_rect(ctx, 18.5, 10.0, 27.0, 4.5, 2.0)
        def crown():
            ctx.new_path()
            ctx.rectangle(23.5, 3.0, 17.0, 8.5)
        def band():
            ctx.new_path()
            ctx.rectangle(23.5, 7.6, 17.0, 2.6)
        return (("brim", brim), ("crown_hat", crown), ("band", band))
    if cue == "horns":
        def horns():
            ctx.new_path()
            for sign in (-1.0, 1.0):
                bx = 32.0 + sign * 12.0
                ctx.move_to(bx - sign * 5.0, 14.5)
                ctx.curve_to(bx, 11.0, bx + sign * 4.0, 7.0, bx + sign * 7.0, 2.5)
                ctx.curve_to(bx + sign * 7.5, 8.5, bx + sign * 6.0, 13.5, bx + sign * 3.5, 18.5)
                ctx.close_path()
        return (("horn", horns),)
    return ()


CUE_COLOURS = {
    "stalk": None,  # the ghost's own colour, a little darker
    "ear": None,
    "ball": rgb("#f4fdff"),
    "bow": rgb("#fff2f6"),
    "knot": rgb("#ffc4d8"),
    "fin": rgb("#b8ccff"),
    "brim": rgb("#585270"),
    "crown_hat": rgb("#585270"),
    "band": rgb("#d4c8ff"),
    "crown": rgb("#ffaa1c"),
    "leaf": rgb("#a6ff5e"),
    "horn": rgb("#f3e8ff"),
}
CUE_LINE_PARTS = ("stalk",)  # stroked as a line rather than filled


DARK_BODY_RIM = rgb("#c8c0ff", 0.95)  # a dark body needs a bright, wide rim on the dark floor


def is_dark(body):
    return 0.2126 * body[0] + 0.7152 * body[1] + 0.0722 * body[2] < 0.3


def light_rim_colour(body):
    if is_dark(body):
        return DARK_BODY_RIM
    return mix(body, WHITE, 0.7)[:3] + (0.95,)


def draw_ghost_shape(ctx, body, style, frame, cue):
    """Body (and head cue) with a light rim outside the dark outline, in 64-unit space."""
    rim = light_rim_colour(body)
    rim_width = 9.0 if is_dark(body) else 6.0
    parts = cue_paths(ctx, cue)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    # The rims of every part go down first so no rim crosses a dark outline.
    for kind, build in parts:
        build()
        ctx.set_source_rgba(*rim)
        ctx.set_line_width((8.5 if kind in CUE_LINE_PARTS else rim_width))
        ctx.stroke()
    ghost_body_path(ctx, style, frame)
    ctx.set_source_rgba(*rim)
    ctx.set_line_width(rim_width)
    ctx.stroke()

    for kind, build in parts:
        build()
        if kind in CUE_LINE_PARTS:
            ctx.set_source_rgba(*INK)
            ctx.set_line_width(5.5)
            ctx.stroke_preserve()
            ctx.set_source_rgba(*mix(body, INK, 0.25))
            ctx.set_line_width(2.2)
            ctx.stroke()
        else:
            ctx.set_source_rgba(*INK)
            ctx.set_line_width(OUTLINE_UNITS)
            ctx.stroke_preserve()
            colour = CUE_COLOURS[kind]
            ctx.set_source_rgba(*(colour if colour is not None else mix(body, INK, 0.15)))
            ctx.fill()

    ghost_body_path(ctx, style, frame)
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(OUTLINE_UNITS)
    ctx.stroke_preserve()
    grad = cairo.LinearGradient(14.0, 8.0, 50.0, 60.0)
    grad.add_color_stop_rgba(0.0, *mix(body, WHITE, 0.35))
    grad.add_color_stop_rgba(0.45, *body)
    grad.add_color_stop_rgba(1.0, *mix(body, INK, 0.35))
    ctx.set_source(grad)
    ctx.fill_preserve()

    ctx.save()
    ctx.clip()
    ctx.new_path()
    ctx.arc(32.0, GHOST_DOME_Y, 16.5, math.radians(198), math.radians(238))
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.set_line_width(3.2)
    ctx.stroke()
    ctx.restore()


def draw_ghost(ctx, cx, cy, scale, index, frame):
    """Ghost `index` (0..7, the GHOSTS order) without eyes, centred on (cx, cy)."""
    _, colour, style, cue = GHOSTS[index]
    ctx.save()
    ctx.translate(cx - 32.0 * scale, cy - 32.0 * scale)
    ctx.scale(scale, scale)
    draw_ghost_shape(ctx, rgb(colour), style, frame, cue)
    ctx.restore()


def draw_scared_ghost(ctx, cx, cy, scale, frame):
    """A scared ghost: deep indigo, wobbly skirt and a shaky zigzag mouth; the eye area stays
    free because the normal eyes are drawn over it."""
    ctx.save()
    ctx.translate(cx - 32.0 * scale, cy - 32.0 * scale)
    ctx.scale(scale, scale)
    draw_ghost_shape(ctx, SCARED_BODY, "wobble", frame, None)
    lift = 0.0 if frame == 1 else 1.0
    ctx.new_path()
    teeth = 6
    for i in range(teeth * 2 + 1):
        x = 18.0 + 28.0 * i / (teeth * 2)
        y = 46.5 + (-2.2 if i % 2 else 2.2) * (1 if frame == 1 else -1) - lift * 0.5
        ctx.line_to(x, y)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(4.6)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*SCARED_MOUTH)
    ctx.set_line_width(2.2)
    ctx.stroke()
    ctx.restore()


# Eyes: pupil shift in units per looking direction.
EYE_LOOKS = {
    "UP": (0.0, -3.2),
    "RIGHT": (3.0, 0.0),
    "DOWN": (0.0, 3.2),
    "LEFT": (-3.0, 0.0),
}
EYE_CENTRES = ((24.5, 29.0), (39.5, 29.0))
EYE_RADII = (6.2, 7.6)
PUPIL_RADIUS = 3.4
PUPIL = rgb("#1c2470")


def draw_ghost_eyes(ctx, cx, cy, scale, look):
    dx, dy = EYE_LOOKS[look]
    ctx.save()
    ctx.translate(cx - 32.0 * scale, cy - 32.0 * scale)
    ctx.scale(scale, scale)
    # The eyes lean a little towards where they look, as if the whole head turned.
    lean_x, lean_y = dx * 0.35, dy * 0.25
    for ex, ey in EYE_CENTRES:
        ctx.save()
        ctx.translate(ex + lean_x, ey + lean_y)
        ctx.scale(EYE_RADII[0], EYE_RADII[1])
        ctx.new_path()
        ctx.arc(0, 0, 1.0, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(2.4)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*WHITE)
        ctx.fill()
        px, py = ex + lean_x + dx, ey + lean_y + dy
        ctx.new_path()
        ctx.arc(px, py, PUPIL_RADIUS, 0, 2 * math.pi)
        ctx.set_source_rgba(*PUPIL)
        ctx.fill()
        ctx.new_path()
        ctx.arc(px - 1.1, py - 1.2, 1.0, 0, 2 * math.pi)
        ctx.set_source_rgba(*WHITE)
        ctx.fill()
    ctx.restore()


# --------------------------------------------------------------------------------------------
# Board pieces
# --------------------------------------------------------------------------------------------

# The wall is multiplied by the level tint, which keeps its red and dims its green and blue to a
# fifth on the last board. So the face carries its brightness in red: a dark raspberry that stays
# well behind every actor on the first board and still stands out from the floor, crimson, on the
# last. Green is kept low, since it would brighten the first board and vanish on the last; a
# little blue keeps the first board's face off the red ghost's colour. The lit bevel along the
# top and left edges shows the shape of the maze on every board.
BRICK_FACE = rgb("#b2306a")
BRICK_LIGHT = rgb("#f6a4c4")
BRICK_SHADE = rgb("#56102f")
BRICK_SEAM = rgb("#2c0818")
BRICK_BEVEL = 4.0
STUD_CENTRES = ((18.0, 18.0), (46.0, 18.0), (18.0, 46.0), (46.0, 46.0))
STUD_RADIUS = 8.2


def draw_wall_block(ctx):
    s = float(TILE)
    ctx.rectangle(0, 0, s, s)
    ctx.set_source_rgba(*BRICK_FACE)
    ctx.fill()
    b = BRICK_BEVEL
    # Bevel: light top and left edges, shaded bottom and right ones, mitred corners.
    for colour, pts in (
        (BRICK_LIGHT, ((0, 0), (s, 0), (s - b, b), (b, b), (b, s - b), (0, s))),
        (BRICK_SHADE, ((s, s), (0, s), (b, s - b), (s - b, s - b), (s - b, b), (s, 0))),
    ):
        ctx.new_path()
        for x, y in pts:
            ctx.line_to(x, y)
        ctx.close_path()
        ctx.set_source_rgba(*colour)
        ctx.fill()
    ctx.rectangle(s - 1.0, 0, 1.0, s)
    ctx.rectangle(0, s - 1.0, s, 1.0)
    ctx.set_source_rgba(*BRICK_SEAM)
    ctx.fill()

    for x, y in STUD_CENTRES:
        ctx.new_path()
        ctx.arc(x + 1.6, y + 2.2, STUD_RADIUS, 0, 2 * math.pi)
        ctx.set_source_rgba(*mix(BRICK_SHADE, BRICK_SEAM, 0.4))
        ctx.fill()
        ctx.new_path()
        ctx.arc(x, y, STUD_RADIUS, 0, 2 * math.pi)
        grad = cairo.LinearGradient(x - STUD_RADIUS, y - STUD_RADIUS, x + STUD_RADIUS,
                                    y + STUD_RADIUS)
        grad.add_color_stop_rgba(0.0, *mix(BRICK_FACE, BRICK_LIGHT, 0.55))
        grad.add_color_stop_rgba(1.0, *mix(BRICK_FACE, BRICK_SHADE, 0.6))
        ctx.set_source(grad)
        ctx.fill()
        ctx.new_path()
        ctx.arc(x, y, STUD_RADIUS - 2.2, 0, 2 * math.pi)
        ctx.set_source_rgba(*BRICK_FACE)
        ctx.fill()


PELLET = rgb("#ffe2b0")
POWER_CORE = rgb("#fff4f8")
POWER_GLOW = rgb("#ff6fb4")
POWER_CORE_SHARE = 0.46  # of the glow's radius


def draw_pellet(ctx, cx, cy, radius):
    ctx.new_path()
    ctx.arc(cx, cy, radius * 1.7, 0, 2 * math.pi)
    glow = cairo.RadialGradient(cx, cy, radius * 0.8, cx, cy, radius * 1.7)
    glow.add_color_stop_rgba(0.0, *PELLET[:3], 0.35)
    glow.add_color_stop_rgba(1.0, *PELLET[:3], 0.0)
    ctx.set_source(glow)
    ctx.fill()
    ctx.new_path()
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    grad = cairo.RadialGradient(cx - 0.35 * radius, cy - 0.35 * radius, 0.1 * radius,
                                cx, cy, radius)
    grad.add_color_stop_rgba(0.0, *WHITE)
    grad.add_color_stop_rgba(1.0, *mix(PELLET, HERO_SHADE, 0.25))
    ctx.set_source(grad)
    ctx.fill()


def draw_power_pellet(ctx, cx, cy, radius):
    """A pellet about two and a half times the ordinary one's size inside a pink glow that
    reaches `radius`."""
    ctx.new_path()
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    glow = cairo.RadialGradient(cx, cy, radius * 0.3, cx, cy, radius)
    glow.add_color_stop_rgba(0.0, *POWER_GLOW[:3], 0.95)
    glow.add_color_stop_rgba(0.5, *POWER_GLOW[:3], 0.45)
    glow.add_color_stop_rgba(1.0, *POWER_GLOW[:3], 0.0)
    ctx.set_source(glow)
    ctx.fill()
    core = radius * POWER_CORE_SHARE
    ctx.new_path()
    ctx.arc(cx, cy, core, 0, 2 * math.pi)
    ctx.set_source_rgba(*INK[:3], 0.55)
    ctx.set_line_width(2.0)
    ctx.stroke_preserve()
    grad = cairo.RadialGradient(cx - 0.35 * core, cy - 0.35 * core, 0.05 * core, cx, cy, core)
    grad.add_color_stop_rgba(0.0, *WHITE)
    grad.add_color_stop_rgba(0.6, *POWER_CORE)
    grad.add_color_stop_rgba(1.0, *mix(POWER_CORE, POWER_GLOW, 0.55))
    ctx.set_source(grad)
    ctx.fill()
    draw_sparkle(ctx, cx - 0.28 * core, cy - 0.3 * core, core * 0.55, WHITE)


# --------------------------------------------------------------------------------------------
# Playing screen: backdrop, television frame, mini-map
# --------------------------------------------------------------------------------------------

SCREEN_W, SCREEN_H = 640, 480
FLOOR = rgb("#121620")
FLOOR_DARK = rgb("#07090e")
STATIC_SEED = 7  # fixed so the backdrop is the same picture on every run
STATIC_SPECKS = 9000


def draw_floor_static(ctx, w, h):
    """The corridor floor: very dark blue-grey with faint scanlines and specks of static."""
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgba(*FLOOR)
    ctx.fill()
    rng = random.Random(STATIC_SEED)
    for _ in range(STATIC_SPECKS):
        x, y = rng.randrange(w), rng.randrange(h)
        length = rng.choice((1, 1, 1, 2, 3, 5))
        ctx.rectangle(x, y, length, 1)
        shade = rng.random()
        ctx.set_source_rgba(0.55 + 0.2 * shade, 0.62 + 0.2 * shade, 0.9, 0.035 + 0.05 * shade)
        ctx.fill()
    for y in range(0, h, 3):
        ctx.rectangle(0, y, w, 1)
    ctx.set_source_rgba(0, 0, 0, 0.22)
    ctx.fill()
    vignette = cairo.RadialGradient(w / 2, h / 2, h * 0.3, w / 2, h / 2, w * 0.55)
    vignette.add_color_stop_rgba(0.0, *FLOOR_DARK[:3], 0.0)
    vignette.add_color_stop_rgba(1.0, *FLOOR_DARK[:3], 0.55)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(vignette)
    ctx.fill()


# The frame sprite is drawn centred at (420, 290) at scale 1.6 over everything. Its image is
# 1024 wide: at 512 it would end 10.4 units short of the window's left edge.
TV_SIZE = (1024, 512)
TV_CENTRE = (420.0, 290.0)
TV_SCALE = 1.6
TV_BEZEL = 12.0  # screen units
TV_CORNER = 24.0
TV_GLASS_SHADOW = 4  # screen units of soft shadow inside the opening
TV_PLASTIC_TOP = rgb("#2c2833")
TV_PLASTIC_BOTTOM = rgb("#16141b")
TV_LED = rgb("#ff3b4f")
TV_LED_AT = (612.0, 474.0)
# Captions over the score line, which the game writes at y 40 (score at x 40, the level centred,
# the lives ending 40 from the right edge): (text, x, alignment). They sit in the band above.
SCORE_CAPTIONS = (("SCORE", 40.0, "left"), ("LEVEL", 320.0, "centre"), ("LIVES", 600.0, "right"))
CAPTION_FONT = "Play"  # the interface's face
CAPTION_SIZE = 13.0
CAPTION_BASELINE = 35.0
CAPTION_TEXT = rgb("#f2f4ff")
CAPTION_PLATE = rgb("#0c0e1c", 0.72)


def tv_image_to_screen_transform(ctx):
    """Lets the frame be drawn in window units: image pixel (u, v) shows at screen
    (cx + scale (u - w/2), cy + scale (v - h/2))."""
    w, h = TV_SIZE
    ctx.translate(w / 2.0 - TV_CENTRE[0] / TV_SCALE, h / 2.0 - TV_CENTRE[1] / TV_SCALE)
    ctx.scale(1.0 / TV_SCALE, 1.0 / TV_SCALE)



def draw_tv_frame(ctx):
    """A thin dark plastic bezel along the window's edges; the screen inside stays clear."""
    tv_image_to_screen_transform(ctx)
    b = TV_BEZEL
    opening = (b, b, SCREEN_W - 2 * b, SCREEN_H - 2 * b, TV_CORNER)

    # Outside the window nothing shows, so the plastic just fills the whole image.
    far = 1000.0
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.rectangle(-far, -far, SCREEN_W + 2 * far, SCREEN_H + 2 * far)
    rounded_rect(ctx, *opening)
    plastic = cairo.LinearGradient(0, 0, 0, SCREEN_H)
    plastic.add_color_stop_rgba(0.0, *TV_PLASTIC_TOP)
    plastic.add_color_stop_rgba(1.0, *TV_PLASTIC_BOTTOM)
    ctx.set_source(plastic)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)

    # A soft glass shadow just inside the opening gives the picture depth.
    ctx.save()
    rounded_rect(ctx, *opening)
    ctx.clip()
    for i in range(TV_GLASS_SHADOW):
        ctx.new_path()
        rounded_rect(ctx, b + i, b + i, SCREEN_W - 2 * (b + i), SCREEN_H - 2 * (b + i),
                     TV_CORNER - i)
        ctx.set_source_rgba(0, 0, 0, 0.36 * (1.0 - i / float(TV_GLASS_SHADOW)))
        ctx.set_line_width(1.2)
        ctx.stroke()
    ctx.restore()

    # Lip of the bezel: a dark edge against the glass and a light bevel just outside it.
    ctx.new_path()
    rounded_rect(ctx, b - 1.0, b - 1.0, SCREEN_W - 2 * b + 2.0, SCREEN_H - 2 * b + 2.0,
                 TV_CORNER + 1.0)
    ctx.set_source_rgba(0.03, 0.02, 0.05, 1.0)
    ctx.set_line_width(2.0)
    ctx.stroke()
    ctx.new_path()
    rounded_rect(ctx, b - 3.2, b - 3.2, SCREEN_W - 2 * b + 6.4, SCREEN_H - 2 * b + 6.4,
                 TV_CORNER + 3.2)
    ctx.set_source_rgba(1, 1, 1, 0.16)
    ctx.set_line_width(1.2)
    ctx.stroke()

    draw_score_captions(ctx)

    lx, ly = TV_LED_AT
    ctx.new_path()
    ctx.arc(lx, ly, 5.0, 0, 2 * math.pi)
    glow = cairo.RadialGradient(lx, ly, 1.0, lx, ly, 5.0)
    glow.add_color_stop_rgba(0.0, *TV_LED[:3], 0.6)
    glow.add_color_stop_rgba(1.0, *TV_LED[:3], 0.0)
    ctx.set_source(glow)
    ctx.fill()
    ctx.new_path()
    ctx.arc(lx, ly, 2.2, 0, 2 * math.pi)
    ctx.set_source_rgba(*TV_LED)
    ctx.fill()
    ctx.new_path()
    ctx.arc(lx - 0.6, ly - 0.7, 0.7, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.fill()


def draw_score_captions(ctx):
    """Small labels on a dark plate above the score, the level and the lives, legible over
    every board's walls; they end above y 38 so the numbers below stay clear."""
    ctx.select_font_face(CAPTION_FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(CAPTION_SIZE)
    for text, x, align in SCORE_CAPTIONS:
        extents = ctx.text_extents(text)
        width = extents.x_advance
        left = {"left": x, "centre": x - width / 2.0, "right": x - width}[align]
        ctx.new_path()
        rounded_rect(ctx, left - 4.0, CAPTION_BASELINE - 12.0, width + 8.0, 15.0, 4.0)
        ctx.set_source_rgba(*CAPTION_PLATE)
        ctx.fill()
        ctx.new_path()
        ctx.move_to(left, CAPTION_BASELINE)
        ctx.text_path(text)
        ctx.set_source_rgba(*CAPTION_TEXT)
        ctx.fill()


MAP_SIZE = 128
MAP_PANEL_INSET = 3.0
MAP_PANEL = rgb("#0a0d1c", 0.82)
MAP_DOT = rgb("#cfdcff")  # cooler than the hero's mark so he stands out among the dots
MAP_HERO = rgb("#ffe033")
MAP_BORDER = rgb("#c8d6ff", 0.6)


def draw_map_panel(ctx):
    s = MAP_SIZE - 2 * MAP_PANEL_INSET
    rounded_rect(ctx, MAP_PANEL_INSET, MAP_PANEL_INSET, s, s, 12.0)
    ctx.set_source_rgba(*MAP_PANEL)
    ctx.fill_preserve()
    ctx.set_source_rgba(*MAP_BORDER)
    ctx.set_line_width(1.5)
    ctx.stroke()


def draw_map_pellet(ctx):
    ctx.rectangle(1, 1, 2, 2)
    ctx.set_source_rgba(*MAP_DOT)
    ctx.fill()


def draw_map_hero(ctx):
    ctx.new_path()
    ctx.arc(4.0, 4.0, 3.7, 0, 2 * math.pi)
    ctx.set_source_rgba(*INK[:3], 0.9)
    ctx.fill()
    ctx.new_path()
    ctx.arc(4.0, 4.0, 2.8, 0, 2 * math.pi)
    ctx.set_source_rgba(*MAP_HERO)
    ctx.fill()


def draw_fade_tile(ctx):
    ctx.rectangle(0, 0, TILE, TILE)
    ctx.set_source_rgba(0, 0, 0, 1)
    ctx.fill()


ICON_SIZE = 32
ICON_BACKGROUND = rgb("#141a2c")


def draw_icon(ctx):
    ctx.rectangle(0, 0, ICON_SIZE, ICON_SIZE)
    grad = cairo.RadialGradient(16, 13, 2, 16, 16, 22)
    grad.add_color_stop_rgba(0.0, *mix(ICON_BACKGROUND, WHITE, 0.12))
    grad.add_color_stop_rgba(1.0, *ICON_BACKGROUND)
    ctx.set_source(grad)
    ctx.fill()
    draw_hero(ctx, 16.0, 16.0, 0.52, "RIGHT", 1)


# --------------------------------------------------------------------------------------------
# Output
# --------------------------------------------------------------------------------------------

def tile_painter(draw):
    return lambda ctx: draw(ctx, TILE / 2.0, TILE / 2.0, 1.0)


def hero_painter(facing, frame):
    return lambda ctx: draw_hero(ctx, TILE / 2.0, TILE / 2.0, 1.0, facing, frame)


def ghost_painter(index, frame):
    return lambda ctx: draw_ghost(ctx, TILE / 2.0, TILE / 2.0, 1.0, index, frame)


def scared_painter(frame):
    return lambda ctx: draw_scared_ghost(ctx, TILE / 2.0, TILE / 2.0, 1.0, frame)


def eyes_painter(look):
    return lambda ctx: draw_ghost_eyes(ctx, TILE / 2.0, TILE / 2.0, 1.0, look)


PELLET_RADIUS = 5.0
POWER_PELLET_RADIUS = 26.0  # the glow; the pellet itself is 24 px across


def picture_table():
    """Every PNG this tool writes: (file name, width, height, painter)."""
    rows = [
        ("Screen-Fade.png", TILE, TILE, draw_fade_tile),
        ("TV_Static.png", 1024, 512, lambda ctx: draw_floor_static(ctx, 1024, 512)),
        ("TV.png", TV_SIZE[0], TV_SIZE[1], draw_tv_frame),
    ]
    for facing in ("UP", "RIGHT", "DOWN", "LEFT"):
        for frame in sorted(HERO_FRAMES):
            rows.append(("Player_%s%d.png" % (facing, frame), TILE, TILE,
                         hero_painter(facing, frame)))
    rows.append(("Player_Die.png", TILE, TILE, tile_painter(draw_hero_burst)))
    for index, (name, _, _, _) in enumerate(GHOSTS):
        for frame in (1, 2):
            rows.append(("Ghost_%s%d.png" % (name, frame), TILE, TILE,
                         ghost_painter(index, frame)))
    for frame in (1, 2):
        rows.append(("Ghost_Scared%d.png" % frame, TILE, TILE, scared_painter(frame)))
    for look in ("UP", "RIGHT", "DOWN", "LEFT"):
        rows.append(("Ghost_Eyes_%s.png" % look, TILE, TILE, eyes_painter(look)))
    rows += [
        ("Map_Pellet.png", 4, 4, draw_map_pellet),
        ("MapBG.png", MAP_SIZE, MAP_SIZE, draw_map_panel),
        ("Map_Chomprix.png", 8, 8, draw_map_hero),
        ("Pellet.png", TILE, TILE,
         lambda ctx: draw_pellet(ctx, TILE / 2.0, TILE / 2.0, PELLET_RADIUS)),
        ("Power_Pellet.png", TILE, TILE,
         lambda ctx: draw_power_pellet(ctx, TILE / 2.0, TILE / 2.0, POWER_PELLET_RADIUS)),
        ("BoundaryLEGO.png", TILE, TILE, draw_wall_block),
    ]
    return rows


def render(width, height, painter):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    painter(ctx)
    surface.flush()
    return surface


def write_icon(path):
    surface = render(ICON_SIZE, ICON_SIZE, draw_icon)
    image = Image.frombuffer("RGBA", (ICON_SIZE, ICON_SIZE), bytes(surface.get_data()), "raw",
                             "BGRA", surface.get_stride(), 1)
    image.convert("RGB").save(path, format="BMP")



def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, width, height, painter in picture_table():
        assert is_power_of_two(width) and is_power_of_two(height), name
        render(width, height, painter).write_to_png(os.path.join(OUT_DIR, name))
    write_icon(os.path.join(OUT_DIR, "Icon.bmp"))
    print("sprites: %d pictures and the icon written to %s"
          % (len(picture_table()), os.path.relpath(OUT_DIR, ROOT)))


if __name__ == "__main__":
    main()

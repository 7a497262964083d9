#!/usr/bin/python3
"""Draws the screen pictures, the interface pictures and copies the fonts into data/.

Run from the repository root with Debian's /usr/bin/python3 (python3-cairo). Every picture is
drawn here as vector code, so this file is the editable source of the art. Backdrops are
1024x512 and drawn in screen units: the game centres them at (320, 240), so only the middle
640x480 (image x 192..832, y 16..496) is ever seen.
"""

import math
import os
import shutil
import sys

import cairo

import draw_sprites as sprites
from drawing import is_power_of_two, rounded_rect

OUTLINE = (0x1A / 255, 0x10 / 255, 0x20 / 255)
HERO_YELLOW = (1.0, 0xCC / 255, 0x22 / 255)
TITLE_FONT_FILE = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf"
TITLE_FONT = "League Spartan Black"
LABEL_FONT = "DejaVu Sans"

# Screen origin inside a 1024x512 backdrop (the part the 640x480 drawing space shows).
BACKDROP_SIZE = (1024, 512)
BACKDROP_ORIGIN = (192, 16)

# (destination, source, licence source): fonts come from Debian's free font packages.
FONTS = [
    ("data/fonts/Default.ttf", "/usr/share/fonts/truetype/play/Play-Bold.ttf",
     "/usr/share/doc/fonts-play/copyright"),
    ("data/fonts/Devorizar.ttf", "/usr/share/fonts/truetype/eurofurence/eurof75.ttf",
     "/usr/share/doc/fonts-eurofurence/copyright"),
    ("data/interface/Default.ttf", "/usr/share/fonts/truetype/play/Play-Bold.ttf",
     "/usr/share/doc/fonts-play/copyright"),
]


def rgb(hex_colour):
    value = int(hex_colour.lstrip("#"), 16)
    return ((value >> 16) / 255, ((value >> 8) & 255) / 255, (value & 255) / 255)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def with_stops(gradient, stops):
    """Stops are (offset, colour) with an RGB colour (opaque) or an RGBA one."""
    for offset, colour in stops:
        gradient.add_color_stop_rgba(offset, *(tuple(colour) + (1,))[:4])
    return gradient


def linear(x0, y0, x1, y1, stops):
    return with_stops(cairo.LinearGradient(x0, y0, x1, y1), stops)


def radial(cx0, cy0, r0, cx1, cy1, r1, stops):
    return with_stops(cairo.RadialGradient(cx0, cy0, r0, cx1, cy1, r1), stops)


def set_paint(ctx, source):
    """A pattern or a plain RGB colour."""
    if isinstance(source, cairo.Pattern):
        ctx.set_source(source)
    else:
        ctx.set_source_rgb(*source)



def fill_and_outline(ctx, source, width, outline=OUTLINE):
    set_paint(ctx, source)
    ctx.fill_preserve()
    ctx.set_source_rgb(*outline)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def measure_text(ctx, text, size, family=LABEL_FONT, bold=True):
    """Selects the font on the context and returns the text's extents."""
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    return ctx.text_extents(text)


def outlined_text(ctx, text, cx, cy, size, fill, outline=OUTLINE, width=4.0, family=LABEL_FONT,
                  align="centre"):
    """Writes text centred on (cx, cy) (or left-aligned at cx) with a round outline."""
    extents = measure_text(ctx, text, size, family)
    x = cx - extents.x_bearing - (extents.width / 2 if align == "centre" else 0)
    y = cy - extents.y_bearing - extents.height / 2
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.text_path(text)
    if width > 0:
        ctx.set_source_rgb(*outline)
        ctx.set_line_width(width)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
    set_paint(ctx, fill)
    ctx.fill()
    return extents


# ---------------------------------------------------------------------------------------------
# Characters


def chomper_path(ctx, cx, cy, r, facing_deg, mouth_deg):
    half = math.radians(mouth_deg / 2)
    facing = math.radians(facing_deg)
    ctx.new_path()
    if mouth_deg <= 0:
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        return
    ctx.move_to(cx + r * 0.12 * math.cos(facing), cy + r * 0.12 * math.sin(facing))
    ctx.arc(cx, cy, r, facing + half, facing - half + 2 * math.pi)
    ctx.close_path()


def draw_chomper(ctx, cx, cy, r, facing_deg=0, mouth_deg=70, body=HERO_YELLOW, lady=False,
                 eye_angle=-62, outline_width=None):
    """The round golden chomper; facing_deg 0 is right, angles grow clockwise (y down)."""
    light = mix(body, (1, 1, 0.85), 0.65)
    dark = mix(body, rgb("#c05a00"), 0.75)
    # Soft ground shadow.
    ctx.save()
    ctx.translate(cx, cy + r * 1.02)
    ctx.scale(1, 0.18)
    ctx.arc(0, 0, r * 0.8, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(radial(cx, cy + r * 1.02, 0, cx, cy + r * 1.02, r * 0.8,
                          [(0, (0, 0, 0, 0.35)), (1, (0, 0, 0, 0))]))
    ctx.fill()

    chomper_path(ctx, cx, cy, r, facing_deg, mouth_deg)
    body_fill = radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r * 1.05,
                       [(0, light), (0.45, body), (0.85, mix(body, dark, 0.5)), (1, dark)])
    fill_and_outline(ctx, body_fill, outline_width or max(2.0, r * 0.07))

    # Mouth interior rim: a darker lip line just inside the wedge gives it depth.
    if mouth_deg > 0:
        half = math.radians(mouth_deg / 2)
        facing = math.radians(facing_deg)
        lip = (0.85, 0.1, 0.25) if lady else mix(dark, (0.6, 0.15, 0.05), 0.5)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_width(r * (0.09 if lady else 0.05))
        ctx.set_source_rgb(*lip)
        for side in (-1, 1):
            a = facing + side * (half + math.radians(3 if lady else 4))
            ctx.move_to(cx + r * 0.3 * math.cos(a), cy + r * 0.3 * math.sin(a))
            ctx.line_to(cx + r * 0.92 * math.cos(a), cy + r * 0.92 * math.sin(a))
            ctx.stroke()

    # Crescent highlight at the top-left of the body.
    ctx.save()
    chomper_path(ctx, cx, cy, r * 0.98, facing_deg, mouth_deg)
    ctx.clip()
    ctx.new_path()
    ctx.arc(cx - r * 0.18, cy - r * 0.2, r * 0.78, math.radians(185), math.radians(265))
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.set_line_width(r * 0.09)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    ctx.restore()

    # Eye, above the mouth on the facing side.
    facing = math.radians(facing_deg)
    side = 1 if math.cos(facing) >= 0 else -1
    ea = math.radians(eye_angle) if side > 0 else math.pi - math.radians(eye_angle)
    ex = cx + r * 0.52 * math.cos(ea) * 0.7
    ey = cy + r * 0.52 * math.sin(ea)
    er = r * 0.13
    ctx.save()
    ctx.translate(ex, ey)
    ctx.scale(0.85, 1.1)
    ctx.arc(0, 0, er, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgb(*OUTLINE)
    ctx.fill()
    ctx.arc(ex + side * er * 0.25, ey - er * 0.45, er * 0.38, 0, 2 * math.pi)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()
    ctx.arc(ex - side * er * 0.3, ey + er * 0.45, er * 0.14, 0, 2 * math.pi)
    ctx.fill()
    # Brow.
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(r * 0.05)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(ex - side * er * 1.1, ey - er * 1.75)
    ctx.curve_to(ex - side * er * 0.3, ey - er * 2.3, ex + side * er * 0.6, ey - er * 2.1,
                 ex + side * er * 1.2, ey - er * 1.6)
    ctx.stroke()

    if lady:
        # Lashes sweeping back from the eye.
        for i, angle in enumerate((200, 225, 250)):
            a = math.radians(angle if side > 0 else 180 - angle)
            sx, sy = ex + er * 0.85 * math.cos(a), ey + er * 1.05 * math.sin(a)
            ctx.move_to(sx, sy)
            ctx.line_to(sx + er * 0.9 * math.cos(a), sy + er * 0.9 * math.sin(a))
            ctx.set_line_width(r * 0.045)
            ctx.stroke()
        # Beauty mark and rosy cheek.
        ctx.arc(ex + side * r * 0.02, ey + r * 0.62, r * 0.025, 0, 2 * math.pi)
        ctx.fill()
        ctx.arc(cx - side * r * 0.22, cy - r * 0.16, r * 0.14, 0, 2 * math.pi)
        ctx.set_source(radial(cx - side * r * 0.22, cy - r * 0.16, 0,
                              cx - side * r * 0.22, cy - r * 0.16, r * 0.14,
                              [(0, (1, 0.45, 0.45, 0.6)), (1, (1, 0.45, 0.45, 0))]))
        ctx.fill()
        draw_bow(ctx, cx - side * r * 0.22, cy - r * 0.92, r * 0.42, tilt=-side * 18)


def draw_bow(ctx, cx, cy, size, tilt=0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(tilt))
    red = rgb("#ff2e4d")
    for side in (-1, 1):
        ctx.new_path()
        ctx.move_to(0, 0)
        ctx.curve_to(side * size * 0.4, -size * 0.75, side * size * 1.15, -size * 0.55,
                     side * size * 1.05, 0)
        ctx.curve_to(side * size * 1.15, size * 0.55, side * size * 0.4, size * 0.75, 0, 0)
        ctx.close_path()
        fill_and_outline(ctx, linear(0, -size * 0.7, 0, size * 0.7,
                                     [(0, rgb("#ff7a8c")), (0.5, red), (1, rgb("#b3002a"))]),
                         max(2.0, size * 0.14))
        # Polka dots.
        for dx, dy in ((0.55, -0.2), (0.8, 0.22)):
            ctx.arc(side * size * dx, size * dy, size * 0.09, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.85)
            ctx.fill()
    ctx.new_path()
    rounded_rect(ctx, -size * 0.24, -size * 0.28, size * 0.48, size * 0.56, size * 0.16)
    fill_and_outline(ctx, rgb("#e0153a"), max(2.0, size * 0.12))
    ctx.restore()


def ghost_path(ctx, cx, cy, w, h, wave_phase=0.0, bumps=4):
    """Rounded-top sheet with a wavy skirt; (cx, cy) is the centre of the head's circle."""
    r = w / 2
    bottom = cy + h - r
    ctx.new_path()
    ctx.arc(cx, cy, r, math.pi, 2 * math.pi)
    ctx.line_to(cx + r, bottom)
    step = w / bumps
    for i in range(bumps):
        x0 = cx + r - i * step
        x1 = x0 - step
        depth = h * 0.1
        lift = depth * (1.0 if (i % 2 == 0) else 0.6) * (1 + 0.25 * math.sin(wave_phase + i))
        ctx.curve_to(x0 - step * 0.2, bottom + lift, x1 + step * 0.2, bottom + lift, x1,
                     bottom - depth * 0.2)
    ctx.close_path()


def draw_ghost(ctx, cx, cy, w, h, light, mid, dark, pupil=rgb("#2a2a8a"), look=(0.35, 0.0),
               mouth=None, cheeks=None):
    ctx.save()
    ctx.translate(cx, cy + h - w / 2 + h * 0.12)
    ctx.scale(1, 0.16)
    ctx.arc(0, 0, w * 0.45, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(radial(cx, cy + h - w / 2 + h * 0.12, 0, cx, cy + h - w / 2 + h * 0.12,
                          w * 0.45, [(0, (0, 0, 0, 0.3)), (1, (0, 0, 0, 0))]))
    ctx.fill()

    ghost_path(ctx, cx, cy, w, h)
    body = radial(cx - w * 0.18, cy - w * 0.2, w * 0.05, cx, cy + h * 0.1, h * 0.75,
                  [(0, light), (0.55, mid), (1, dark)])
    fill_and_outline(ctx, body, max(2.0, w * 0.035))
    # Shine on the head.
    ctx.new_path()
    ctx.arc(cx - w * 0.05, cy + w * 0.02, w * 0.36, math.radians(200), math.radians(250))
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.set_line_width(w * 0.055)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()

    eye_r = w * 0.13
    for side in (-1, 1):
        ex = cx + side * w * 0.19 + look[0] * w * 0.05
        ey = cy + w * 0.04
        ctx.save()
        ctx.translate(ex, ey)
        ctx.scale(0.85, 1.1)
        ctx.arc(0, 0, eye_r, 0, 2 * math.pi)
        ctx.restore()
        fill_and_outline(ctx, (1, 1, 1), max(1.5, w * 0.02))
        px = ex + look[0] * eye_r * 0.45
        py = ey + look[1] * eye_r * 0.45
        ctx.arc(px, py, eye_r * 0.5, 0, 2 * math.pi)
        ctx.set_source_rgb(*pupil)
        ctx.fill()
        ctx.arc(px + eye_r * 0.15, py - eye_r * 0.2, eye_r * 0.16, 0, 2 * math.pi)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()
    if cheeks:
        for side in (-1, 1):
            x, y = cx + side * w * 0.32, cy + w * 0.22
            ctx.arc(x, y, w * 0.07, 0, 2 * math.pi)
            ctx.set_source(radial(x, y, 0, x, y, w * 0.07,
                                  [(0, cheeks + (0.8,)), (1, cheeks + (0,))]))
            ctx.fill()
    if mouth:
        ctx.save()
        ctx.translate(cx + look[0] * w * 0.05, cy + w * 0.3)
        ctx.scale(1, 1.3)
        ctx.arc(0, 0, w * 0.065, 0, 2 * math.pi)
        ctx.restore()
        fill_and_outline(ctx, mouth, max(1.5, w * 0.02))


# ---------------------------------------------------------------------------------------------
# Backdrop pieces


def backdrop_context(surface):
    ctx = cairo.Context(surface)
    ctx.translate(*BACKDROP_ORIGIN)
    return ctx


def fill_screen(ctx, source):
    ctx.rectangle(-BACKDROP_ORIGIN[0], -BACKDROP_ORIGIN[1], *BACKDROP_SIZE)
    set_paint(ctx, source)
    ctx.fill()


def draw_light_cone(ctx, x, y_top, top_w, bottom_w, y_bottom, colour, alpha):
    ctx.new_path()
    ctx.move_to(x - top_w / 2, y_top)
    ctx.line_to(x + top_w / 2, y_top)
    ctx.line_to(x + bottom_w / 2, y_bottom)
    ctx.line_to(x - bottom_w / 2, y_bottom)
    ctx.close_path()
    ctx.set_source(linear(0, y_top, 0, y_bottom, [(0, colour + (alpha,)), (1, colour + (0,))]))
    ctx.fill()


def draw_arcade_cabinet(ctx, x, floor_y, w, h, body, screen_colour, marquee):
    """A cabinet standing on the floor at floor_y, seen from the front."""
    top = floor_y - h
    ctx.new_path()
    ctx.move_to(x, top)
    ctx.line_to(x + w, top)
    ctx.line_to(x + w, top + h * 0.42)
    ctx.line_to(x + w * 1.05, top + h * 0.55)
    ctx.line_to(x + w * 1.05, floor_y)
    ctx.line_to(x - w * 0.05, floor_y)
    ctx.line_to(x - w * 0.05, top + h * 0.55)
    ctx.line_to(x, top + h * 0.42)
    ctx.close_path()
    fill_and_outline(ctx, linear(x, 0, x + w, 0, [(0, mix(body, (0, 0, 0), 0.35)), (0.5, body),
                                                   (1, mix(body, (0, 0, 0), 0.45))]), 2.5)
    # Marquee.
    rounded_rect(ctx, x + w * 0.08, top + h * 0.04, w * 0.84, h * 0.1, 3)
    fill_and_outline(ctx, linear(0, top, 0, top + h * 0.14, [(0, mix(marquee, (1, 1, 1), 0.3)),
                                                              (1, marquee)]), 2)
    # Screen with a faint glow.
    sx, sy, sw, sh = x + w * 0.14, top + h * 0.18, w * 0.72, h * 0.22
    ctx.rectangle(sx - 6, sy - 6, sw + 12, sh + 12)
    ctx.set_source(radial(sx + sw / 2, sy + sh / 2, 0, sx + sw / 2, sy + sh / 2, sw * 0.8,
                          [(0, screen_colour + (0.35,)), (1, screen_colour + (0,))]))
    ctx.fill()
    rounded_rect(ctx, sx, sy, sw, sh, 4)
    fill_and_outline(ctx, linear(0, sy, 0, sy + sh, [(0, mix(screen_colour, (0, 0, 0), 0.2)),
                                                      (1, mix(screen_colour, (0, 0, 0), 0.65))]),
                     2)
    for i in range(3):
        ctx.arc(sx + sw * (0.25 + 0.25 * i), sy + sh * 0.55, sw * 0.04, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 0.7, 0.55)
        ctx.fill()
    # Control deck with a stick and buttons.
    deck_y = top + h * 0.5
    ctx.rectangle(x - w * 0.02, deck_y, w * 1.04, h * 0.07)
    fill_and_outline(ctx, mix(body, (0, 0, 0), 0.2), 2)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(2.5)
    ctx.move_to(x + w * 0.25, deck_y + h * 0.03)
    ctx.line_to(x + w * 0.25, deck_y - h * 0.035)
    ctx.stroke()
    ctx.arc(x + w * 0.25, deck_y - h * 0.04, w * 0.05, 0, 2 * math.pi)
    fill_and_outline(ctx, rgb("#e23a3a"), 1.5)
    for i, colour in enumerate(("#3ac8ff", "#ffd43a")):
        ctx.arc(x + w * (0.6 + 0.17 * i), deck_y + h * 0.035, w * 0.045, 0, 2 * math.pi)
        fill_and_outline(ctx, rgb(colour), 1.5)
    # Coin door.
    rounded_rect(ctx, x + w * 0.3, top + h * 0.7, w * 0.4, h * 0.16, 3)
    fill_and_outline(ctx, mix(body, (0, 0, 0), 0.5), 1.5)
    for i in range(2):
        ctx.rectangle(x + w * (0.37 + 0.17 * i), top + h * 0.74, w * 0.06, h * 0.05)
        ctx.set_source_rgb(1.0, 0.35, 0.2)
        ctx.fill()


def draw_arcade_room(surface):
    ctx = backdrop_context(surface)
    floor_y = 330
    fill_screen(ctx, linear(0, -16, 0, floor_y, [(0, rgb("#0d0620")), (1, rgb("#2a1240"))]))
    # Wall panels with faint vertical seams.
    for i in range(-4, 18):
        x = i * 64
        ctx.rectangle(x, 40, 2, floor_y - 40)
        ctx.set_source_rgba(0, 0, 0, 0.25)
        ctx.fill()
    # Neon strip along the top of the wall, a pink and a cyan tube.
    for y, colour in ((46, rgb("#ff3fb4")), (58, rgb("#32e6ff"))):
        ctx.rectangle(-200, y - 8, 1040, 16)
        ctx.set_source(linear(0, y - 8, 0, y + 8, [(0, colour + (0,)), (0.5, colour + (0.35,)),
                                                    (1, colour + (0,))]))
        ctx.fill()
        ctx.rectangle(-200, y - 1.5, 1040, 3)
        ctx.set_source_rgba(*mix(colour, (1, 1, 1), 0.4), 0.9)
        ctx.fill()
    # Floor: a perspective checkerboard.
    ctx.rectangle(-200, floor_y, 1040, 500 - floor_y)
    ctx.set_source(linear(0, floor_y, 0, 496, [(0, rgb("#1b0d2c")), (1, rgb("#0c0616"))]))
    ctx.fill()
    horizon_x, rows = 320, 9
    for row in range(rows):
        t0 = (row / rows) ** 1.6
        t1 = ((row + 1) / rows) ** 1.6
        y0 = floor_y + (500 - floor_y) * t0
        y1 = floor_y + (500 - floor_y) * t1
        for col in range(-14, 15):
            if (row + col) % 2:
                continue
            spread0 = 40 + 260 * t0
            spread1 = 40 + 260 * t1
            ctx.move_to(horizon_x + col * spread0 * 0.5, y0)
            ctx.line_to(horizon_x + (col + 1) * spread0 * 0.5, y0)
            ctx.line_to(horizon_x + (col + 1) * spread1 * 0.5, y1)
            ctx.line_to(horizon_x + col * spread1 * 0.5, y1)
            ctx.close_path()
        ctx.set_source_rgba(0.45, 0.2, 0.6, 0.22)
        ctx.fill()
    # Cabinets: big ones at the sides, smaller ones further back towards the middle.
    cabinets = [
        (-150, 110, 300, "#3a2a9a", "#32e6ff", "#ff3fb4"),
        (-30, 100, 280, "#7a1f5c", "#ffd43a", "#32e6ff"),
        (85, 80, 220, "#214a7a", "#ff5a3a", "#ffd43a"),
        (475, 80, 220, "#5a2a8a", "#5aff7a", "#ff5a3a"),
        (570, 100, 280, "#1f5c5c", "#ff3fb4", "#ffd43a"),
        (680, 110, 300, "#7a3a1f", "#32e6ff", "#5aff7a"),
    ]
    for x, w, h, body, scr, marquee in cabinets:
        draw_arcade_cabinet(ctx, x, floor_y + (h - 220) * 0.35 + 10, w, h, rgb(body), rgb(scr),
                            rgb(marquee))
    # Ceiling lamps throwing soft cones.
    for x in (40, 320, 600):
        draw_light_cone(ctx, x, 64, 30, 260, floor_y + 40, (0.85, 0.6, 1.0), 0.08)
    # Vignette keeps the middle calm and dark for the menu texts.
    ctx.rectangle(-192, -16, 1024, 512)
    ctx.set_source(radial(320, 240, 120, 320, 240, 520, [(0, (0, 0, 0, 0.35)),
                                                         (1, (0, 0, 0, 0.55))]))
    ctx.fill()
    ctx.rectangle(140, 0, 360, 480)
    ctx.set_source(linear(140, 0, 500, 0, [(0, (0, 0, 0, 0)), (0.25, (0, 0, 0, 0.25)),
                                           (0.75, (0, 0, 0, 0.25)), (1, (0, 0, 0, 0))]))
    ctx.fill()


def draw_supermarket(surface):
    ctx = backdrop_context(surface)
    ground_y = 372
    fill_screen(ctx, linear(0, -16, 0, 200, [(0, rgb("#4aa8ff")), (1, rgb("#bfe6ff"))]))
    # Clouds.
    for cx, cy, s in ((60, 40, 1.0), (520, 26, 1.3), (300, 14, 0.7), (780, 60, 1.1)):
        for dx, dy, r in ((-30, 6, 20), (0, 0, 28), (32, 6, 20), (12, 10, 22)):
            ctx.arc(cx + dx * s, cy + dy * s, r * s, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.fill()
    # Building.
    bx0, bx1, top = -120, 760, 70
    ctx.rectangle(bx0, top, bx1 - bx0, ground_y - top)
    fill_and_outline(ctx, linear(0, top, 0, ground_y, [(0, rgb("#f2e6d0")),
                                                       (1, rgb("#d9c6a5"))]), 3)
    # Red awning stripe across the front.
    ctx.rectangle(bx0, 150, bx1 - bx0, 34)
    fill_and_outline(ctx, rgb("#e8384f"), 3)
    for i in range(-6, 40):
        ctx.rectangle(i * 28, 150, 14, 34)
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.fill()
    for i in range(-6, 40):
        ctx.arc(i * 28 + 14, 184, 14, 0, math.pi)
        ctx.set_source_rgb(*(rgb("#e8384f") if i % 2 == 0 else (1, 1, 1)))
        ctx.fill_preserve()
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
    # Roof ledge and sign board.
    ctx.rectangle(bx0 - 10, top - 12, bx1 - bx0 + 20, 18)
    fill_and_outline(ctx, rgb("#8c5a3a"), 3)
    rounded_rect(ctx, 150, 84, 340, 56, 14)
    fill_and_outline(ctx, linear(0, 84, 0, 140, [(0, rgb("#2f8f3f")), (1, rgb("#1c6a2a"))]), 3)
    outlined_text(ctx, "FRESH MART", 320, 113, 34, rgb("#fff2a8"), OUTLINE, 5, TITLE_FONT)
    # Big shop windows with shelves seen through them, glass doors in the middle.
    for wx in (-100, 20, 470, 590):
        rounded_rect(ctx, wx, 206, 110, 140, 4)
        fill_and_outline(ctx, linear(0, 206, 0, 346, [(0, rgb("#a9dcf2")),
                                                      (1, rgb("#6fb2d6"))]), 3)
        for sy in (240, 280, 320):
            ctx.rectangle(wx + 6, sy, 98, 5)
            ctx.set_source_rgb(*rgb("#8a6a4a"))
            ctx.fill()
            for k in range(6):
                ctx.rectangle(wx + 10 + k * 16, sy - 14, 11, 14)
                ctx.set_source_rgb(*rgb(("#ff6b4a", "#ffd43a", "#6bd46b", "#4a8cff",
                                         "#ff9ad5", "#ffa53a")[(k + sy // 40) % 6]))
                ctx.fill()
        ctx.move_to(wx + 18, 214)
        ctx.line_to(wx + 46, 214)
        ctx.line_to(wx + 8, 320)
        ctx.line_to(wx + 6, 300)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.fill()
    # Doors behind the heroine: kept plain so she stands out.
    rounded_rect(ctx, 200, 200, 240, 172, 6)
    fill_and_outline(ctx, rgb("#7a8a96"), 3)
    for dx in (208, 322):
        rounded_rect(ctx, dx, 208, 110, 164, 4)
        fill_and_outline(ctx, linear(0, 208, 0, 372, [(0, rgb("#cdeaf7")),
                                                      (1, rgb("#8fc3dd"))]), 2.5)
    ctx.rectangle(316, 208, 8, 164)
    fill_and_outline(ctx, rgb("#5a6a76"), 2)
    # Pavement with kerb.
    ctx.rectangle(-200, ground_y, 1040, 520 - ground_y)
    ctx.set_source(linear(0, ground_y, 0, 496, [(0, rgb("#c9c3bd")), (1, rgb("#9a938c"))]))
    ctx.fill()
    for i in range(-4, 16):
        ctx.move_to(i * 80, ground_y)
        ctx.line_to(i * 80 - 40, 440)
        ctx.set_source_rgba(0, 0, 0, 0.15)
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.rectangle(-200, 440, 1040, 12)
    fill_and_outline(ctx, rgb("#e9e4de"), 2)
    ctx.rectangle(-200, 452, 1040, 60)
    ctx.set_source_rgb(*rgb("#4a4a52"))
    ctx.fill()
    for i in range(-4, 14):
        ctx.rectangle(i * 90, 470, 50, 6)
        ctx.set_source_rgb(*rgb("#f2d24a"))
        ctx.fill()
    # A row of shopping trolleys at the left.
    for k in range(3):
        draw_trolley(ctx, 20 + k * 22, ground_y + 30)
    # A potted shrub either side of the doors.
    for x in (170, 470):
        rounded_rect(ctx, x - 16, ground_y - 30, 32, 32, 5)
        fill_and_outline(ctx, rgb("#b5653a"), 2.5)
        for dx, dy, r in ((-10, -40, 14), (10, -42, 14), (0, -54, 15)):
            ctx.arc(x + dx, ground_y + dy, r, 0, 2 * math.pi)
        fill_and_outline(ctx, linear(0, ground_y - 70, 0, ground_y - 28,
                                     [(0, rgb("#6bd46b")), (1, rgb("#2f8f3f"))]), 2.5)


def draw_trolley(ctx, x, y):
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(x - 20, y - 62)
    ctx.line_to(x - 10, y - 62)
    ctx.line_to(x, y - 20)
    ctx.line_to(x + 40, y - 20)
    ctx.line_to(x + 46, y - 54)
    ctx.line_to(x - 4, y - 54)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(6)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*rgb("#c8d0d8"))
    ctx.set_line_width(3)
    ctx.stroke()
    for wx in (x + 4, x + 36):
        ctx.arc(wx, y - 10, 5, 0, 2 * math.pi)
        fill_and_outline(ctx, rgb("#3a3a42"), 2)


def draw_warehouse_shelf(ctx, x, floor_y, w, h, levels):
    for post in (x, x + w - 8):
        ctx.rectangle(post, floor_y - h, 8, h)
        fill_and_outline(ctx, rgb("#2f5f9a"), 2)
    for i in range(levels):
        y = floor_y - 8 - i * (h - 10) / levels
        ctx.rectangle(x, y, w, 8)
        fill_and_outline(ctx, rgb("#e87a2a"), 2)
        # Crates on the shelf.
        cx = x + 12
        k = 0
        while cx < x + w - 40:
            cw = 34 + (k * 13 + i * 7) % 16
            ch = 26 + (k * 11 + i * 5) % 18
            if cx + cw > x + w - 12:
                break
            rounded_rect(ctx, cx, y - ch, cw, ch, 2)
            fill_and_outline(ctx, linear(0, y - ch, 0, y, [(0, rgb("#d8a866")),
                                                           (1, rgb("#a9773c"))]), 2)
            ctx.move_to(cx + 4, y - ch / 2)
            ctx.line_to(cx + cw - 4, y - ch / 2)
            ctx.set_source_rgba(0, 0, 0, 0.25)
            ctx.set_line_width(2)
            ctx.stroke()
            cx += cw + 6
            k += 1


def draw_warehouse(surface):
    ctx = backdrop_context(surface)
    floor_y = 330
    fill_screen(ctx, linear(0, -16, 0, floor_y, [(0, rgb("#1c2233")), (1, rgb("#3a4258"))]))
    # Corrugated back wall.
    for i in range(-20, 60):
        ctx.rectangle(i * 18, 60, 9, floor_y - 60)
        ctx.set_source_rgba(1, 1, 1, 0.035)
        ctx.fill()
    # Roof trusses.
    ctx.set_line_width(6)
    ctx.set_source_rgb(*rgb("#11141f"))
    ctx.move_to(-200, 60)
    ctx.line_to(840, 60)
    ctx.stroke()
    for i in range(-3, 14):
        x = i * 80
        ctx.move_to(x, 0)
        ctx.line_to(x + 40, 60)
        ctx.line_to(x + 80, 0)
        ctx.stroke()
    ctx.move_to(-200, 0)
    ctx.line_to(840, 0)
    ctx.stroke()
    # Shelves on both sides, the middle left open for the scene.
    draw_warehouse_shelf(ctx, -150, floor_y, 260, 230, 3)
    draw_warehouse_shelf(ctx, 530, floor_y, 260, 230, 3)
    # Stacked crates near the middle, and a pallet.
    for x, y, s in ((140, floor_y, 44), (180, floor_y, 44), (160, floor_y - 44, 44),
                    (458, floor_y, 50)):
        rounded_rect(ctx, x - s / 2, y - s, s, s, 3)
        fill_and_outline(ctx, linear(0, y - s, 0, y, [(0, rgb("#d8a866")),
                                                      (1, rgb("#9a6a34"))]), 2.5)
        ctx.move_to(x - s / 2 + 4, y - s + 4)
        ctx.line_to(x + s / 2 - 4, y - 4)
        ctx.move_to(x + s / 2 - 4, y - s + 4)
        ctx.line_to(x - s / 2 + 4, y - 4)
        ctx.set_source_rgba(0, 0, 0, 0.25)
        ctx.set_line_width(3)
        ctx.stroke()
    # Concrete floor with a painted lane.
    ctx.rectangle(-200, floor_y, 1040, 520 - floor_y)
    ctx.set_source(linear(0, floor_y, 0, 496, [(0, rgb("#5a6070")), (1, rgb("#2c303c"))]))
    ctx.fill()
    for x in (-60, 700):
        ctx.move_to(x, floor_y)
        ctx.line_to(320 + (x - 320) * 1.8, 500)
        ctx.set_source_rgb(*rgb("#e8c23a"))
        ctx.set_line_width(6)
        ctx.stroke()
    # Hanging lamps with light pools on the floor; the middle one lights the stage.
    for x, strength in ((40, 0.12), (320, 0.22), (600, 0.12)):
        ctx.move_to(x, 0)
        ctx.line_to(x, 86)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
        draw_light_cone(ctx, x, 100, 40, 360, 470, (1, 0.92, 0.7), strength)
        ctx.move_to(x - 24, 102)
        ctx.curve_to(x - 20, 84, x + 20, 84, x + 24, 102)
        ctx.close_path()
        fill_and_outline(ctx, rgb("#4a5a6a"), 2)
        ctx.arc(x, 102, 8, 0, math.pi)
        ctx.set_source_rgb(1, 0.95, 0.7)
        ctx.fill()
        ctx.save()
        ctx.translate(x, 420)
        ctx.scale(1, 0.2)
        ctx.arc(0, 0, 170, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source(radial(x, 420, 0, x, 420, 170,
                              [(0, (1, 0.92, 0.7, strength)), (1, (1, 0.92, 0.7, 0))]))
        ctx.fill()


def draw_warehouse_sunrise(surface):
    ctx = backdrop_context(surface)
    horizon = 300
    fill_screen(ctx, linear(0, -16, 0, horizon, [(0, rgb("#2b2a6e")), (0.45, rgb("#b4487a")),
                                                 (0.8, rgb("#ff8a4a")), (1, rgb("#ffd07a"))]))
    # Sun rising behind the warehouse, with a wide glow.
    ctx.arc(320, horizon, 300, 0, 2 * math.pi)
    ctx.set_source(radial(320, horizon, 40, 320, horizon, 300,
                          [(0, (1, 0.95, 0.6, 0.8)), (1, (1, 0.7, 0.4, 0))]))
    ctx.fill()
    ctx.arc(320, horizon - 6, 72, math.pi, 2 * math.pi)
    ctx.close_path()
    ctx.set_source(linear(0, horizon - 80, 0, horizon, [(0, rgb("#fff6c8")),
                                                        (1, rgb("#ffc24a"))]))
    ctx.fill()
    # Sun rays.
    for i in range(12):
        a = math.pi + (i + 0.5) * math.pi / 12
        ctx.move_to(320 + 90 * math.cos(a), horizon + 90 * math.sin(a))
        ctx.line_to(320 + 420 * math.cos(a - 0.04), horizon + 420 * math.sin(a - 0.04))
        ctx.line_to(320 + 420 * math.cos(a + 0.04), horizon + 420 * math.sin(a + 0.04))
        ctx.close_path()
    ctx.set_source_rgba(1, 0.95, 0.75, 0.12)
    ctx.fill()
    # Soft clouds lit from below.
    for cx, cy, s in ((70, 70, 1.2), (560, 50, 1.0), (250, 130, 0.8), (780, 120, 1.3)):
        for dx, dy, r in ((-34, 6, 18), (0, 0, 24), (34, 6, 18)):
            ctx.arc(cx + dx * s, cy + dy * s, r * s, 0, 2 * math.pi)
        ctx.set_source(linear(0, cy - 30 * s, 0, cy + 25 * s, [(0, (1, 0.75, 0.8, 0.55)),
                                                              (1, (1, 0.6, 0.45, 0.75))]))
        ctx.fill()
    # Distant hills.
    ctx.move_to(-200, horizon)
    for i in range(12):
        x = -200 + i * 100
        ctx.curve_to(x + 30, horizon - 40 - 15 * (i % 3), x + 70, horizon - 40 - 15 * (i % 2),
                     x + 100, horizon)
    ctx.close_path()
    ctx.set_source_rgb(*rgb("#6a3a6a"))
    ctx.fill()
    # Warehouse silhouettes either side, so the sun sits in the gap between them.
    for x0, x1, roof in ((-200, 200, 190), (440, 840, 200)):
        ctx.move_to(x0, horizon + 40)
        ctx.line_to(x0, roof + 20)
        ctx.line_to((x0 + x1) / 2, roof - 20)
        ctx.line_to(x1, roof + 20)
        ctx.line_to(x1, horizon + 40)
        ctx.close_path()
        fill_and_outline(ctx, linear(0, roof, 0, horizon, [(0, rgb("#3a2a50")),
                                                           (1, rgb("#241a36"))]), 3)
        # Lit windows.
        for k in range(5):
            wx = x0 + 40 + k * ((x1 - x0 - 80) / 5)
            ctx.rectangle(wx, roof + 50, 30, 16)
            ctx.set_source_rgba(1, 0.8, 0.4, 0.7)
            ctx.fill()
        ctx.rectangle((x0 + x1) / 2 - 50, horizon - 60, 100, 100)
        fill_and_outline(ctx, rgb("#1a1428"), 2)
        for k in range(6):
            ctx.move_to((x0 + x1) / 2 - 50, horizon - 50 + k * 16)
            ctx.line_to((x0 + x1) / 2 + 50, horizon - 50 + k * 16)
        ctx.set_source_rgba(1, 1, 1, 0.08)
        ctx.set_line_width(2)
        ctx.stroke()
    # Ground: a road running towards the sun.
    ctx.rectangle(-200, horizon + 40, 1040, 200)
    ctx.set_source(linear(0, horizon + 40, 0, 496, [(0, rgb("#4a3048")), (1, rgb("#22162a"))]))
    ctx.fill()
    ctx.move_to(280, horizon + 40)
    ctx.line_to(360, horizon + 40)
    ctx.line_to(560, 500)
    ctx.line_to(80, 500)
    ctx.close_path()
    ctx.set_source(linear(0, horizon + 40, 0, 500, [(0, rgb("#a86a6a")), (1, rgb("#4a3046"))]))
    ctx.fill()
    for k in range(5):
        t0, t1 = k / 5, (k + 0.5) / 5
        y0, y1 = horizon + 40 + (160 * t0 ** 1.5), horizon + 40 + (160 * t1 ** 1.5)
        ctx.move_to(319 - 2 - 8 * t0, y0)
        ctx.line_to(321 + 2 + 8 * t0, y0)
        ctx.line_to(321 + 2 + 8 * t1, y1)
        ctx.line_to(319 - 2 - 8 * t1, y1)
        ctx.close_path()
    ctx.set_source_rgba(1, 0.9, 0.6, 0.7)
    ctx.fill()


# ---------------------------------------------------------------------------------------------
# Logos


# 7x5 pixel letters for the maker's name ("#" is lit), upright strokes two pixels wide.
PIXEL_LETTERS = {
    "Q": [".#####.", "##...##", "##...##", "##..###", ".######"],
    "U": ["##...##", "##...##", "##...##", "##...##", ".#####."],
    "I": ["#######", "..###..", "..###..", "..###..", "#######"],
    "L": ["##.....", "##.....", "##.....", "##.....", "#######"],
    "N": ["##...##", "###..##", "##.#.##", "##..###", "##...##"],
    "O": [".#####.", "##...##", "##...##", "##...##", ".#####."],
    "R": ["######.", "##...##", "######.", "##..##.", "##...##"],
    "T": ["#######", "..###..", "..###..", "..###..", "..###.."],
    "H": ["##...##", "##...##", "#######", "##...##", "##...##"],
}

# The game draws the maker's picture 5 times wide and 8 times tall, centred on the screen, and
# writes its "TM" right-aligned 55 units from the screen's right edge (from about x 562) at y
# 295: the art runs from x 95 to 555, 90 of the 128 columns, so the sign sits just right of
# the name. Rows that may hold visible pixels end above the TM; row 16 is at y 240.
MAKER_LOGO_SIZE = (128, 32)
MAKER_LOGO_LAST_ROW = 21


def draw_maker_logo(surface):
    """Pixel art, no smoothing: a north star with a quill through it over the name."""
    width, height = MAKER_LOGO_SIZE
    pixels = [[None] * width for _ in range(height)]

    # The emblem is designed in screen units (each pixel is 5 wide and 8 tall on screen) and
    # rasterised without anti-aliasing, so it looks square on the logo screen.
    mask = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(mask)
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    ctx.scale(1 / 5, 1 / 8)
    cx, cy = 320, 60

    def star(radius_long, radius_short, colour):
        ctx.new_path()
        for k in range(8):
            a = -math.pi / 2 + k * math.pi / 4
            rr = radius_long if k % 2 == 0 else radius_short
            ctx.line_to(cx + rr * math.cos(a), cy + rr * math.sin(a))
        ctx.close_path()
        ctx.set_source_rgb(*colour)
        ctx.fill()

    # The quill: a slim feather from lower left to upper right, with the star over its middle.
    ctx.new_path()
    ctx.move_to(cx - 225, cy + 56)
    ctx.curve_to(cx - 90, cy + 8, cx + 60, cy - 44, cx + 225, cy - 56)
    ctx.curve_to(cx + 150, cy - 14, cx + 15, cy + 32, cx - 225, cy + 56)
    ctx.set_source_rgb(0, 0, 1)
    ctx.fill()
    star(56, 14, (1, 0, 0))
    star(30, 8, (0, 1, 0))
    mask.flush()
    data = mask.get_data()
    stride = mask.get_stride()
    outer, core, quill = rgb("#ffd23a"), rgb("#fff8d0"), rgb("#3aff6a")
    for y in range(height):
        for x in range(width):
            b, g, r = data[y * stride + 4 * x], data[y * stride + 4 * x + 1], data[
                y * stride + 4 * x + 2]
            if g > 128:
                pixels[y][x] = core
            elif b > 128:
                pixels[y][x] = quill
            elif r > 128:
                pixels[y][x] = outer

    # The quill's shaft and nib in darker green, and a shade row on the star's lower half.
    for y in range(height):
        for x in range(width):
            if pixels[y][x] == outer and y > cy / 8 + 1:
                pixels[y][x] = rgb("#e89a1a")
            if pixels[y][x] == quill and (y > cy / 8 + 1 or x > 98):
                pixels[y][x] = rgb("#1aa84a")

    # The name in pixel letters along rows 16..20.
    word = "QUILLNORTH"
    spacing = 2
    word_width = sum(len(PIXEL_LETTERS[c][0]) for c in word) + spacing * (len(word) - 1)
    x = (width - word_width) // 2
    top = 16
    for letter in word:
        rows = PIXEL_LETTERS[letter]
        for dy, row in enumerate(rows):
            for dx, cell in enumerate(row):
                if cell == "#":
                    pixels[top + dy][x + dx] = rgb("#f4fff4") if dy < 3 else rgb("#9affb0")
        x += len(rows[0]) + spacing

    # One-pixel dark outline around everything keeps the shapes crisp on black.
    outlined = [row[:] for row in pixels]
    for y in range(height):
        for x in range(width):
            if pixels[y][x] is None and any(
                    0 <= y + dy < height and 0 <= x + dx < width and pixels[y + dy][x + dx]
                    for dy in (-1, 0, 1) for dx in (-1, 0, 1)) and y <= MAKER_LOGO_LAST_ROW:
                outlined[y][x] = rgb("#0a3a1a")

    out = cairo.Context(surface)
    for y in range(height):
        for x in range(width):
            if outlined[y][x] is not None and y <= MAKER_LOGO_LAST_ROW:
                out.rectangle(x, y, 1, 1)
                out.set_source_rgb(*outlined[y][x])
                out.fill()


def draw_title_logo(surface):
    """Two lines: CHOMPRIX with the hero as its O, and HERO below (left of the game's 100%)."""
    ctx = cairo.Context(surface)
    size = 86
    word = "CHOMPRIX"
    measure_text(ctx, word, size, TITLE_FONT)
    advances = [ctx.text_extents(c).x_advance for c in word]
    o_index = word.index("O")
    hero_r = size * 0.39
    advances[o_index] = hero_r * 2 + 10
    total = sum(advances) - 4
    x = (512 - total) / 2
    baseline = 76
    glyph_positions = []
    for letter, advance in zip(word, advances):
        glyph_positions.append((letter, x, advance))
        x += advance

    body = linear(0, baseline - 62, 0, baseline,
                  [(0, rgb("#fff6a0")), (0.35, rgb("#ffd22a")), (0.7, rgb("#ffa21a")),
                   (1, rgb("#f06a10"))])
    draw_wordmark(ctx, glyph_positions, baseline, size, body, o_index)
    cx = glyph_positions[o_index][1] + glyph_positions[o_index][2] / 2 - 4
    hero_y = baseline - hero_r + 2
    ctx.arc(cx + 3, hero_y + 5, hero_r + size * 0.07, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.fill()
    draw_chomper(ctx, cx, hero_y, hero_r, facing_deg=0, mouth_deg=62,
                 outline_width=size * 0.1)

    size2 = 50
    word2 = "HERO"
    measure_text(ctx, word2, size2, TITLE_FONT)
    advances2 = [ctx.text_extents(c).x_advance + 2 for c in word2]
    x = 256 - sum(advances2) / 2 - 40
    baseline2 = 124
    positions2 = []
    for letter, advance in zip(word2, advances2):
        positions2.append((letter, x, advance))
        x += advance
    body2 = linear(0, baseline2 - 36, 0, baseline2,
                   [(0, rgb("#bff6ff")), (0.45, rgb("#3ad2ff")), (1, rgb("#1a7ae0"))])
    draw_wordmark(ctx, positions2, baseline2, size2, body2, None)
    # Pellet trails either side of HERO.
    for side, start in ((-1, positions2[0][1] - 18), (1, x + 14)):
        for k in range(3 if side < 0 else 2):
            px = start + side * k * 22
            r = 5 if k else 7
            ctx.arc(px, baseline2 - 18, r, 0, 2 * math.pi)
            fill_and_outline(ctx, radial(px - 2, baseline2 - 20, 0, px, baseline2 - 18, r,
                                         [(0, (1, 1, 1)), (1, rgb("#ffb08a"))]), 2.5)


def draw_wordmark(ctx, positions, baseline, size, body, skip_index):
    measure_text(ctx, "X", size, TITLE_FONT)

    def letters_path(dx=0.0, dy=0.0):
        ctx.new_path()
        for i, (letter, x, _) in enumerate(positions):
            if i == skip_index:
                continue
            ctx.move_to(x + dx, baseline + dy)
            ctx.text_path(letter)

    # Drop shadow, thick dark outline, glossy fill, then a thin inner highlight.
    letters_path(3, 5)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.set_line_width(size * 0.16)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke_preserve()
    ctx.fill()
    letters_path()
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(size * 0.14)
    ctx.stroke_preserve()
    ctx.set_source(body)
    ctx.fill()
    ctx.save()
    letters_path()
    ctx.clip()
    letters_path(0, size * 0.05)
    ctx.set_source_rgba(0.5, 0.15, 0.0, 0.35)
    ctx.set_line_width(size * 0.04)
    ctx.stroke()
    ctx.rectangle(0, baseline - size * 0.75, 512, size * 0.2)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()
    ctx.restore()


def draw_partner_logo(surface):
    """The mark (a rounded square with a geometric K of a bar and two petals) and the word,
    centred together on white."""
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    word_size, ms, gap = 84, 120, 26
    word = measure_text(ctx, "KELVO", word_size, TITLE_FONT)
    total = ms + gap + word.x_advance
    mx = (512 - total) / 2
    my = 128 - ms / 2 - 8
    rounded_rect(ctx, mx, my, ms, ms, 32)
    fill_and_outline(ctx, linear(mx, my, mx + ms, my + ms, [(0, rgb("#3ad2ff")),
                                                            (1, rgb("#6a4aff"))]), 4,
                     rgb("#1a1a40"))
    rounded_rect(ctx, mx + 28, my + 24, 19, 72, 9.5)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()
    for dy, colour in ((-1, rgb("#ffd23a")), (1, rgb("#ff5a8a"))):
        ctx.save()
        ctx.translate(mx + 72, my + 60 + dy * 19)
        ctx.rotate(math.radians(-dy * 40))
        ctx.scale(1.5, 0.75)
        ctx.arc(0, 0, 17, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgb(*colour)
        ctx.fill()
    ctx.arc(mx + 95, my + 28, 7, 0, 2 * math.pi)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()
    wx = mx + ms + gap
    outlined_text(ctx, "KELVO", wx, my + ms / 2 - 8, word_size, rgb("#1a1a40"), OUTLINE, 0,
                  TITLE_FONT, "left")
    # A rainbow rule and the tagline under the word.
    ctx.rectangle(wx + 4, my + 92, word.width - 4, 6)
    ctx.set_source(linear(wx, 0, wx + word.width, 0, [(0, rgb("#3ad2ff")), (0.5, rgb("#6a4aff")),
                                                      (1, rgb("#ff5a8a"))]))
    ctx.fill()
    outlined_text(ctx, "PLAY  TOGETHER", wx + word.width / 2, my + 114, 17, rgb("#5a5a7a"),
                  OUTLINE, 0, LABEL_FONT)


# ---------------------------------------------------------------------------------------------
# The controls picture


def draw_key(ctx, x, y, w, h, label, size=22, face=rgb("#f2eef8")):
    depth = 7
    rounded_rect(ctx, x, y, w, h, 10)
    fill_and_outline(ctx, mix(face, rgb("#6a5a8a"), 0.55), 3)
    rounded_rect(ctx, x + 5, y + 3, w - 10, h - depth - 6, 7)
    ctx.set_source(linear(0, y, 0, y + h - depth, [(0, (1, 1, 1)), (1, face)]))
    ctx.fill()
    if label:
        outlined_text(ctx, label, x + w / 2, y + (h - depth) / 2, size, OUTLINE, OUTLINE, 0)


def draw_arrow_glyph(ctx, cx, cy, direction_deg, size):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(direction_deg))
    ctx.move_to(size, 0)
    ctx.line_to(-size * 0.6, -size * 0.8)
    ctx.line_to(-size * 0.6, size * 0.8)
    ctx.close_path()
    ctx.restore()
    ctx.set_source_rgb(*OUTLINE)
    ctx.fill()


INTERFACE_FONT = "Play"  # the face of every menu and text in the game (data/fonts/Default.ttf)


def caption(ctx, text, cx, cy, size=20, colour=rgb("#ffe14a"), align="centre"):
    outlined_text(ctx, text, cx, cy, size, colour, OUTLINE, 5, INTERFACE_FONT, align)


# The panel's rows in the picture (drawn centred at screen (320, 240), so image y - 16 is the
# screen row): the heading rule above ends at screen y 41, the key line below starts at 394.
CONTROLS_TOP = 61
CONTROLS_BOTTOM = 406
# Every word of the panel is set this size: capitals 19 pixels tall on the 640x480 screen.
LEGEND_SIZE = 26
# The two lines of a rule stand this far apart, so that a clear band of background shows between
# their outlines; the rules themselves stand further apart still.
LEGEND_LEADING = 26
# The rules of play under the keys: (icon, text), one row each, the text on two lines.
RULE_ROWS = (
    ("pellet", "EAT EVERY PELLET TO CLEAR THE BOARD"),
    ("power", "POWER PELLET: NOW CHASE THE PALE GHOSTS"),
    ("ghost", "A HUNTING GHOST'S TOUCH COSTS A LIFE"),
    ("map", "THE MAP SHOWS WHERE PELLETS ARE LEFT"),
)
MOVE_CAPTION_Y = CONTROLS_TOP + 88
JOYSTICK_CAPTION_Y = CONTROLS_TOP + 93  # clear of the pause caption above it
RULES_RULE_Y = CONTROLS_TOP + 108  # the line between the keys and the rules
RULE_TOP = 199
RULE_STEP = 58
RULE_ICON_X = 46
RULE_ICON_SCALE = 1.4
RULE_TEXT_X = 96


def legend_width(ctx, text):
    return measure_text(ctx, text, LEGEND_SIZE, INTERFACE_FONT).width


def two_lines(ctx, text):
    """Splits the text at the space that leaves its longer half the shortest."""
    words = text.split()
    splits = [(" ".join(words[:cut]), " ".join(words[cut:])) for cut in range(1, len(words))]
    return min(splits, key=lambda halves: max(legend_width(ctx, half) for half in halves))


def draw_rule_icon(ctx, kind, cx, cy):
    """Small pictures of the playing pieces, drawn by the sprite tool's own painters."""
    if kind == "pellet":
        for i in range(3):
            sprites.draw_pellet(ctx, cx - 14 + 14 * i, cy, 4.0)
    elif kind == "power":
        sprites.draw_power_pellet(ctx, cx - 10, cy, 16.0)
        sprites.draw_scared_ghost(ctx, cx + 16, cy, 0.42, 1)
        sprites.draw_ghost_eyes(ctx, cx + 16, cy, 0.42, "LEFT")
    elif kind == "ghost":
        sprites.draw_ghost(ctx, cx - 8, cy, 0.42, 0, 1)
        sprites.draw_ghost_eyes(ctx, cx - 8, cy, 0.42, "RIGHT")
        sprites.draw_ghost(ctx, cx + 14, cy, 0.42, 5, 1)
        sprites.draw_ghost_eyes(ctx, cx + 14, cy, 0.42, "LEFT")
    elif kind == "map":
        rounded_rect(ctx, cx - 16, cy - 14, 32, 28, 5)
        ctx.set_source_rgba(*sprites.MAP_PANEL)
        ctx.fill_preserve()
        ctx.set_source_rgba(*sprites.MAP_BORDER)
        ctx.set_line_width(1.2)
        ctx.stroke()
        for x in range(-11, 12, 5):
            for y in (-9, 9):
                ctx.rectangle(cx + x - 1, cy + y - 1, 2, 2)
        for y in range(-4, 5, 4):
            ctx.rectangle(cx - 12, cy + y - 1, 2, 2)
        ctx.set_source_rgba(*sprites.MAP_DOT)
        ctx.fill()
        ctx.arc(cx + 4, cy, 3, 0, 2 * math.pi)
        ctx.set_source_rgba(*sprites.MAP_HERO)
        ctx.fill()


def draw_controls(surface):
    """The keys and what they do, then the rules of play with a picture each."""
    ctx = cairo.Context(surface)
    top, bottom = CONTROLS_TOP, CONTROLS_BOTTOM
    rounded_rect(ctx, 4, top + 2, 504, bottom - top - 4, 22)
    ctx.set_source_rgba(0.06, 0.03, 0.12, 0.72)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 0.85, 0.3, 0.8)
    ctx.set_line_width(3)
    ctx.stroke()

    # Arrow keys: move.
    k = 28
    ax, ay = 26, top + 8
    draw_key(ctx, ax + k + 4, ay, k, k, None)
    for i in range(3):
        draw_key(ctx, ax + i * (k + 4), ay + k + 4, k, k, None)
    draw_arrow_glyph(ctx, ax + k + 4 + k / 2, ay + (k - 7) / 2, -90, 7)
    for i, deg in enumerate((180, 90, 0)):
        draw_arrow_glyph(ctx, ax + i * (k + 4) + k / 2, ay + k + 4 + (k - 7) / 2, deg, 7)
    caption(ctx, "MOVE", ax + 1.5 * k + 4, MOVE_CAPTION_Y, LEGEND_SIZE)

    # Escape and Space in the middle.
    draw_key(ctx, 142, top + 6, 60, 40, "Esc", 19)
    caption(ctx, "BACK / QUIT", 212, top + 23, LEGEND_SIZE, align="left")
    draw_key(ctx, 142, top + 52, 112, 36, "Space", 17)
    caption(ctx, "PAUSE", 264, top + 67, LEGEND_SIZE, align="left")

    # Z and X, the two buttons; a joystick does all of it as well.
    bx, by = 392, top + 4
    draw_key(ctx, bx, by, 42, 38, "Z", 20, rgb("#ffe9a8"))
    draw_key(ctx, bx + 48, by, 42, 38, "X", 20, rgb("#a8ecff"))
    caption(ctx, "BUTTONS", bx + 45, by + 48, LEGEND_SIZE)
    joystick = "OR A JOYSTICK"
    caption(ctx, joystick, 496 - legend_width(ctx, joystick), JOYSTICK_CAPTION_Y, LEGEND_SIZE,
            rgb("#c8d6ff"), align="left")

    ctx.move_to(24, RULES_RULE_Y)
    ctx.line_to(488, RULES_RULE_Y)
    ctx.set_source_rgba(1, 0.85, 0.3, 0.45)
    ctx.set_line_width(2)
    ctx.stroke()
    for row, (icon, text) in enumerate(RULE_ROWS):
        cy = RULE_TOP + row * RULE_STEP
        ctx.save()
        ctx.translate(RULE_ICON_X, cy)
        ctx.scale(RULE_ICON_SCALE, RULE_ICON_SCALE)
        draw_rule_icon(ctx, icon, 0, 0)
        ctx.restore()
        for index, line in enumerate(two_lines(ctx, text)):
            caption(ctx, line, RULE_TEXT_X, cy + (index - 0.5) * LEGEND_LEADING, LEGEND_SIZE,
                    rgb("#f4f0ff"), align="left")


# ---------------------------------------------------------------------------------------------
# Interface pictures


def draw_button(surface):
    """A glossy gold plate 250x40 centred in a 256x64 picture, light enough for black labels."""
    ctx = cairo.Context(surface)
    x, y, w, h = 3, 12, 250, 40
    rounded_rect(ctx, x + 1.5, y + 1.5, w - 3, h - 3, 17)
    fill_and_outline(ctx, linear(0, y, 0, y + h, [(0, rgb("#fff3a8")), (0.45, rgb("#ffd84a")),
                                                  (0.55, rgb("#ffc41e")), (1, rgb("#f0a010"))]),
                     3)
    rounded_rect(ctx, x + 8, y + 5, w - 16, h * 0.36, 10)
    ctx.set_source(linear(0, y + 5, 0, y + 5 + h * 0.36, [(0, (1, 1, 1, 0.75)),
                                                          (1, (1, 1, 1, 0.1))]))
    ctx.fill()
    rounded_rect(ctx, x + 4.5, y + 4.5, w - 9, h - 9, 14)
    ctx.set_source_rgba(0.55, 0.3, 0.0, 0.35)
    ctx.set_line_width(1.5)
    ctx.stroke()


# The selectors flank the "Back" plate at y 458, between the rule whose last row is y 433 and the
# window's last row 479: drawn 42 rows tall around the picture's centre (rows 11 to 52) they fit
# there whole.
SELECTOR_SCALE = 21 / 27.5


def draw_selector(surface, points_right):
    ctx = cairo.Context(surface)
    if not points_right:
        ctx.translate(64, 0)
        ctx.scale(-1, 1)
    ctx.translate(32, 32)
    ctx.scale(SELECTOR_SCALE, SELECTOR_SCALE)
    ctx.translate(-32, -32)
    # A chunky rounded arrow head with a short tail, pointing right.
    ctx.new_path()
    ctx.move_to(56, 32)
    ctx.line_to(26, 8)
    ctx.line_to(26, 20)
    ctx.line_to(8, 20)
    ctx.line_to(8, 44)
    ctx.line_to(26, 44)
    ctx.line_to(26, 56)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(7)
    ctx.stroke_preserve()
    ctx.set_source(linear(0, 8, 0, 56, [(0, rgb("#fff6a0")), (0.5, rgb("#ffcc22")),
                                        (1, rgb("#f07a10"))]))
    ctx.fill()
    ctx.move_to(12, 25)
    ctx.line_to(29, 25)
    ctx.line_to(29, 16)
    ctx.line_to(46, 29)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.set_line_width(3)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


def draw_selector_line(surface):
    """A light band 44 px tall with soft ends, tinted grey and half transparent by the game."""
    ctx = cairo.Context(surface)
    band_top, band_h = 10, 44
    ctx.rectangle(0, band_top, 1024, band_h)
    horizontal = linear(0, 0, 1024, 0, [(0.0, (1, 1, 1, 0)), (0.17, (1, 1, 1, 0)),
                                        (0.24, (1, 1, 1, 1)), (0.76, (1, 1, 1, 1)),
                                        (0.83, (1, 1, 1, 0)), (1.0, (1, 1, 1, 0))])
    ctx.set_source(horizontal)
    mask = linear(0, band_top, 0, band_top + band_h,
                  [(0, (0, 0, 0, 0.35)), (0.12, (0, 0, 0, 1)), (0.88, (0, 0, 0, 1)),
                   (1, (0, 0, 0, 0.35))])
    ctx.mask(mask)


# ---------------------------------------------------------------------------------------------
# Scene characters, 256x256 each


# The hero and the lady stand behind the closing credits: smaller and low in their pictures,
# so the yellow headings cross them only briefly and mostly roll over the sky.
def draw_hero_right(surface):
    draw_chomper(cairo.Context(surface), 128, 150, 84, facing_deg=0, mouth_deg=64)


def draw_hero_alternative(surface):
    ctx = cairo.Context(surface)
    draw_chomper(ctx, 128, 130, 98, facing_deg=-25, mouth_deg=80, eye_angle=-80)
    # A sparkle of glee beside him.
    for sx, sy, s in ((40, 40, 14), (220, 208, 10)):
        ctx.new_path()
        for k in range(8):
            a = k * math.pi / 4
            rr = s if k % 2 == 0 else s * 0.3
            ctx.line_to(sx + rr * math.cos(a), sy + rr * math.sin(a))
        ctx.close_path()
        fill_and_outline(ctx, rgb("#fff6a0"), 2)


def draw_ms_hero(surface):
    draw_chomper(cairo.Context(surface), 128, 164, 74, facing_deg=0, mouth_deg=56, lady=True)


def draw_opening_ghost(surface):
    # Light and nearly white: the scene tints it by red only, so it shows as a red ghost.
    draw_ghost(cairo.Context(surface), 128, 104, 196, 220, (1, 1, 1), rgb("#e8e8ec"),
               rgb("#a8a8b0"), pupil=rgb("#1a1a3a"), look=(-0.8, 0.1))


def draw_ending_ghost(surface):
    # Pastel colours with a strong red channel, so the red-tinted swelling stays bright too.
    draw_ghost(cairo.Context(surface), 128, 104, 196, 220, rgb("#fff0ff"), rgb("#f0a8f0"),
               rgb("#b86ad8"), pupil=rgb("#2a3a9a"), look=(0.0, 0.6), mouth=rgb("#6a1a4a"),
               cheeks=(1.0, 0.45, 0.6))


# ---------------------------------------------------------------------------------------------

PICTURES = [
    ("data/graphics/Quillnorth-Logo.png", MAKER_LOGO_SIZE, draw_maker_logo),
    ("data/graphics/Keyboard-Controls.png", (512, 512), draw_controls),
    ("data/graphics/Arcade-Room-01.png", BACKDROP_SIZE, draw_arcade_room),
    ("data/graphics/ChomprixHero-Text-Logo.png", (512, 128), draw_title_logo),
    ("data/graphics/Kelvo-Logo.png", (512, 256), draw_partner_logo),
    ("data/graphics/Supermarket.png", BACKDROP_SIZE, draw_supermarket),
    ("data/graphics/Warehouse.png", BACKDROP_SIZE, draw_warehouse),
    ("data/graphics/Warehouse_Sunrise.png", BACKDROP_SIZE, draw_warehouse_sunrise),
    ("data/graphics/Chomprix_Right.png", (256, 256), draw_hero_right),
    ("data/graphics/Chomprix2.png", (256, 256), draw_hero_alternative),
    ("data/graphics/MsChomprix.png", (256, 256), draw_ms_hero),
    ("data/graphics/Ghost_Character.png", (256, 256), draw_opening_ghost),
    ("data/graphics/Ghost_Character2.png", (256, 256), draw_ending_ghost),
    ("data/interface/Button.png", (256, 64), draw_button),
    ("data/interface/Button-Selector-Left.png", (64, 64), lambda s: draw_selector(s, True)),
    ("data/interface/Button-Selector-Right.png", (64, 64), lambda s: draw_selector(s, False)),
    ("data/interface/Selector-Line.png", (1024, 64), draw_selector_line),
]



def copy_fonts():
    for destination, source, licence in FONTS:
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        shutil.copyfile(source, destination)
        shutil.copyfile(licence, os.path.splitext(destination)[0] + ".LICENSE.txt")


def main():
    for needed in [TITLE_FONT_FILE] + [f for _, f, _ in FONTS] + [lic for _, _, lic in FONTS]:
        if not os.path.exists(needed):
            sys.exit(f"draw_screen_art.py: missing {needed} (install the Debian font packages)")
    copy_fonts()
    for path, (width, height), draw in PICTURES:
        assert is_power_of_two(width) and is_power_of_two(height), path
        os.makedirs(os.path.dirname(path), exist_ok=True)
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
        draw(surface)
        surface.write_to_png(path)
    print(f"draw_screen_art.py: {len(PICTURES)} pictures and {len(FONTS)} fonts written")


if __name__ == "__main__":
    main()

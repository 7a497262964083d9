#!/usr/bin/env python3
"""Draws the desktop menu icons of Chomprix Hero into packaging/icons/.

The same picture as the window icon (draw_sprites.draw_icon), drawn at every hicolor size and
once as a scalable SVG:
    /usr/bin/python3 tools/draw_desktop_icons.py
"""

import os

import cairo

from draw_sprites import ICON_SIZE, ROOT, draw_icon

OUT_DIR = os.path.join(ROOT, "packaging", "icons")
ICON_NAME = "chomprix-hero"
SIZES = (16, 32, 48, 64, 128, 256)


def paint_scaled(ctx, size):
    ctx.scale(size / ICON_SIZE, size / ICON_SIZE)
    draw_icon(ctx)


def write_png(size):
    directory = os.path.join(OUT_DIR, "%dx%d" % (size, size))
    os.makedirs(directory, exist_ok=True)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    paint_scaled(cairo.Context(surface), size)
    surface.write_to_png(os.path.join(directory, ICON_NAME + ".png"))


def write_svg(size):
    directory = os.path.join(OUT_DIR, "scalable")
    os.makedirs(directory, exist_ok=True)
    surface = cairo.SVGSurface(os.path.join(directory, ICON_NAME + ".svg"), size, size)
    surface.set_document_unit(cairo.SVGUnit.PX)
    paint_scaled(cairo.Context(surface), size)
    surface.finish()


def main():
    for size in SIZES:
        write_png(size)
    write_svg(max(SIZES))
    print("desktop icons: %d sizes and the scalable icon written to %s"
          % (len(SIZES), os.path.relpath(OUT_DIR, ROOT)))


if __name__ == "__main__":
    main()

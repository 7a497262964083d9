#!/usr/bin/python3
"""Puts every picture of data/graphics, data/interface and the boards on one sheet.

Run from the repository root with Debian's /usr/bin/python3 (python3-pil); writes
docs/assets.png. Each thumbnail sits on a checkerboard so transparent parts show, labelled with
its file name and size. Works with whatever pictures are present.

Below them, the wall as each of the five boards tints it, beside the corridor floor, with the
contrast of its face against the floor and of its lit bevel against its face (relative luminance,
(L1 + 0.05) / (L2 + 0.05)). Then the playing pieces as players see them on the floor: the eight ghosts,
the scared ghost, the hero and the wall with the first and the last board's tint, in colour,
in greyscale and through simulations of deuteranopia and protanopia (the linear-RGB matrices
of Machado, Oliveira and Fernandes, 2009, at full severity).
"""

import glob
import os

from PIL import Image, ImageDraw, ImageFont

SECTIONS = [
    ("data/graphics", ["data/graphics/*.png", "data/graphics/*.bmp"]),
    ("data/interface", ["data/interface/*.png"]),
    ("data/boards", ["data/boards/*.bmp"]),
]
OUTPUT = "docs/assets.png"
COLUMNS = 6
CELL_W, CELL_H = 200, 168
THUMB_W, THUMB_H = 184, 128
MARGIN = 12
HEADING_H = 34
CHECKER = 8
BACKGROUND = (38, 34, 46)
FLOOR = (18, 22, 32)
PIECE_SCALE = 1.4
PIECE_CELL = 90
VIEW_LABEL_W = 100
GHOST_NAMES = ("Red", "Orange", "Cyan", "Yellow", "Green", "Blue", "Purple", "Black", "Scared")
# The playing screen multiplies the wall picture by these, board 1 to 5: the wall tints of
# the level table in src/logic.h, which tests/tools/level_table_test.py holds them to.
WALL_TINTS = ((1.0, 1.0, 1.0), (1.0, 0.8, 0.8), (1.0, 0.6, 0.6), (1.0, 0.4, 0.4), (1.0, 0.2, 0.2))
TILE = 64
WALL_FACE_AT = (32, 32)  # between the studs, clear of the bevel
WALL_LIT_AT = (32, 1)  # on the lit top edge
# A corner of the maze, wall (W) and floor (.), as the boards show it.
WALL_PATCH = ("WW.", ".W.")
DEUTERANOPIA = ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                (-0.011820, 0.042940, 0.968881))
PROTANOPIA = ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
              (-0.003882, -0.048116, 1.051998))
LABEL_FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "data/fonts/Default.ttf"]


def load_font(size):
    for path in LABEL_FONTS:
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def checkerboard(width, height):
    board = Image.new("RGBA", (width, height), (200, 200, 200, 255))
    draw = ImageDraw.Draw(board)
    for y in range(0, height, CHECKER):
        for x in range(0, width, CHECKER):
            if (x // CHECKER + y // CHECKER) % 2:
                draw.rectangle((x, y, x + CHECKER - 1, y + CHECKER - 1), fill=(150, 150, 150, 255))
    return board


def thumbnail(picture):
    """Scales to fit the thumbnail box: whole-number enlargement with hard pixels for small
    pictures (pixel art, board maps), smooth reduction for large ones."""
    w, h = picture.size
    fit = min(THUMB_W / w, THUMB_H / h)
    if fit >= 1:
        factor = max(1, int(fit))
        return picture.resize((w * factor, h * factor), Image.NEAREST)
    return picture.resize((max(1, round(w * fit)), max(1, round(h * fit))), Image.LANCZOS)


def fit_label(draw, text, font, width):
    while draw.textlength(text, font=font) > width and len(text) > 4:
        text = text[:-4] + "..."
    return text


def to_linear(channel):
    c = channel / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(value):
    value = min(1.0, max(0.0, value))
    c = value * 12.92 if value <= 0.0031308 else 1.055 * value ** (1 / 2.4) - 0.055
    return int(round(c * 255))


def luminance(rgb):
    r, g, b = (to_linear(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def greyscale(rgb):
    grey = to_srgb(luminance(rgb))
    return (grey, grey, grey)


def contrast(lighter, darker):
    return (lighter + 0.05) / (darker + 0.05)


def tinted(picture, tint):
    result = Image.new("RGBA", picture.size)
    result.putdata([tuple(int(round(c * t)) for c, t in zip(p[:3], tint)) + (255,)
                    for p in picture.getdata()])
    return result


def simulated(matrix):
    def view(rgb):
        linear = [to_linear(c) for c in rgb]
        return tuple(to_srgb(sum(m * c for m, c in zip(row, linear))) for row in matrix)
    return view


VIEWS = (("colour", None), ("greyscale", greyscale), ("deuteranopia", simulated(DEUTERANOPIA)),
         ("protanopia", simulated(PROTANOPIA)))


def playing_pieces():
    """(label, 64x64 picture over the floor) for the pieces the player must tell apart."""
    pieces = []
    eyes = Image.open("data/graphics/Ghost_Eyes_DOWN.png").convert("RGBA")
    for name in GHOST_NAMES:
        tile = Image.new("RGBA", (64, 64), FLOOR + (255,))
        tile.alpha_composite(Image.open("data/graphics/Ghost_%s1.png" % name).convert("RGBA"))
        tile.alpha_composite(eyes)
        pieces.append((name.lower(), tile))
    hero = Image.new("RGBA", (64, 64), FLOOR + (255,))
    hero.alpha_composite(Image.open("data/graphics/Player_RIGHT2.png").convert("RGBA"))
    pieces.append(("hero", hero))
    wall = Image.open("data/graphics/BoundaryLEGO.png").convert("RGBA")
    for board in (1, len(WALL_TINTS)):
        pieces.append(("wall %d" % board, tinted(wall, WALL_TINTS[board - 1])))
    return pieces


def board_walls():
    """(caption lines, picture) of a maze corner on each board, with its contrast figures."""
    wall = Image.open("data/graphics/BoundaryLEGO.png").convert("RGBA")
    floor = Image.open("data/graphics/TV_Static.png").convert("RGBA")
    pixels = list(floor.getdata())
    floor_luminance = sum(luminance(p) for p in pixels) / len(pixels)
    walls = []
    for board, tint in enumerate(WALL_TINTS, 1):
        block = tinted(wall, tint)
        patch = floor.crop((0, 0, TILE * len(WALL_PATCH[0]), TILE * len(WALL_PATCH)))
        for row, line in enumerate(WALL_PATCH):
            for column, tile in enumerate(line):
                if tile == "W":
                    patch.paste(block, (column * TILE, row * TILE))
        face = luminance(block.getpixel(WALL_FACE_AT))
        lit = luminance(block.getpixel(WALL_LIT_AT))
        captions = ("board %d" % board,
                    "face on floor %.2f : 1" % contrast(face, floor_luminance),
                    "lit edge on face %.2f : 1" % contrast(lit, face))
        walls.append((captions, patch))
    return walls


def draw_board_walls(sheet, draw, top, walls, label_font):
    for index, (captions, patch) in enumerate(walls):
        x = MARGIN + index * CELL_W + (CELL_W - patch.width) // 2
        sheet.alpha_composite(patch, (x, top))
        for line, caption in enumerate(captions):
            draw.text((MARGIN + index * CELL_W + CELL_W // 2, top + patch.height + 8 + 15 * line),
                      caption, font=label_font, fill=(240, 240, 240) if line == 0 else
                      (170, 170, 190), anchor="mt")


def draw_views(sheet, draw, top, pieces, label_font):
    size = int(64 * PIECE_SCALE)
    for row, (title, view) in enumerate(VIEWS):
        y = top + row * (PIECE_CELL + 8)
        draw.text((MARGIN, y + PIECE_CELL // 2), title, font=label_font, fill=(240, 240, 240),
                  anchor="lm")
        for column, (name, piece) in enumerate(pieces):
            picture = piece.convert("RGB")
            if view is not None:
                picture.putdata([view(p) for p in picture.getdata()])
            x = MARGIN + VIEW_LABEL_W + column * PIECE_CELL
            sheet.paste(picture.resize((size, size), Image.LANCZOS), (x, y))
            if row == 0:
                draw.text((x + size // 2, top - 6), name, font=label_font, fill=(170, 170, 190),
                          anchor="mb")


def main():
    sections = []
    for title, patterns in SECTIONS:
        files = sorted({f for pattern in patterns for f in glob.glob(pattern)})
        if files:
            sections.append((title, files))
    rows = sum(-(-len(files) // COLUMNS) for _, files in sections)
    width = MARGIN * 2 + COLUMNS * CELL_W
    height = MARGIN * 2 + len(sections) * HEADING_H + rows * CELL_H
    pieces = playing_pieces()
    walls = board_walls()
    wall_row_height = TILE * len(WALL_PATCH) + 64
    height += HEADING_H + wall_row_height
    views_height = HEADING_H + 20 + len(VIEWS) * (PIECE_CELL + 8)
    height += views_height
    sheet = Image.new("RGBA", (width, max(height, 64)), BACKGROUND + (255,))
    draw = ImageDraw.Draw(sheet)
    heading_font, label_font = load_font(20), load_font(12)

    y = MARGIN
    for title, files in sections:
        draw.text((MARGIN, y + 6), "%s  (%d)" % (title, len(files)), font=heading_font,
                  fill=(255, 214, 58))
        y += HEADING_H
        for index, path in enumerate(files):
            cx = MARGIN + (index % COLUMNS) * CELL_W
            cy = y + (index // COLUMNS) * CELL_H
            try:
                picture = Image.open(path).convert("RGBA")
            except OSError as error:
                draw.text((cx + 8, cy + 8), "unreadable: %s" % error, font=label_font,
                          fill=(255, 90, 90))
                continue
            thumb = thumbnail(picture)
            left = cx + (CELL_W - thumb.width) // 2
            top = cy + 4 + (THUMB_H - thumb.height) // 2
            sheet.paste(checkerboard(thumb.width, thumb.height), (left, top))
            sheet.alpha_composite(thumb, (left, top))
            name = fit_label(draw, os.path.basename(path), label_font, CELL_W - 8)
            draw.text((cx + CELL_W // 2, cy + THUMB_H + 10), name, font=label_font,
                      fill=(240, 240, 240), anchor="mt")
            draw.text((cx + CELL_W // 2, cy + THUMB_H + 25), "%dx%d" % picture.size,
                      font=label_font, fill=(170, 170, 190), anchor="mt")
        y += -(-len(files) // COLUMNS) * CELL_H

    draw.text((MARGIN, y + 6), "the wall on boards 1 to %d, as each board tints it" % len(walls),
              font=heading_font, fill=(255, 214, 58))
    draw_board_walls(sheet, draw, y + HEADING_H, walls, label_font)
    y += HEADING_H + wall_row_height

    draw.text((MARGIN, y + 6), "playing pieces on the floor, as every player sees them",
              font=heading_font, fill=(255, 214, 58))
    draw_views(sheet, draw, y + HEADING_H + 20, pieces, label_font)

    os.makedirs(os.path.dirname(OUTPUT), exist_ok=True)
    sheet.convert("RGB").save(OUTPUT, optimize=True)
    print("make_contact_sheet.py: %d pictures on %s" % (sum(len(f) for _, f in sections), OUTPUT))


if __name__ == "__main__":
    main()

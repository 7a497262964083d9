#!/usr/bin/python3
"""Puts every picture of data/graphics, data/interface and the boards on one sheet.

Run from the repository root with Debian's /usr/bin/python3 (python3-pil); writes
docs/assets.png. Each thumbnail sits on a checkerboard so transparent parts show, labelled with
its file name and size. Works with whatever pictures are present.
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


def main():
    sections = []
    for title, patterns in SECTIONS:
        files = sorted({f for pattern in patterns for f in glob.glob(pattern)})
        if files:
            sections.append((title, files))
    rows = sum(-(-len(files) // COLUMNS) for _, files in sections)
    width = MARGIN * 2 + COLUMNS * CELL_W
    height = MARGIN * 2 + len(sections) * HEADING_H + rows * CELL_H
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

    os.makedirs(os.path.dirname(OUTPUT), exist_ok=True)
    sheet.convert("RGB").save(OUTPUT, optimize=True)
    print("make_contact_sheet.py: %d pictures on %s" % (sum(len(f) for _, f in sections), OUTPUT))


if __name__ == "__main__":
    main()

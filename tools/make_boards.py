#!/usr/bin/python3
"""Turns the five board layouts in assets/boards/*.txt into the pictures the game loads.

Layout legend (27 lines of 27 characters, row 0 at the top, column 0 on the left):
    '#'  wall
    '.'  open floor with a pellet
    'o'  open floor with a power pellet
    ' '  open floor without a pellet

For each board <name> it writes data/boards/<name>.bmp (the board picture) and
data/boards/<name>_Return.bmp (the ghosts' way home), both 27x27 Windows BMPs with
8 bits per pixel and a 256-entry palette. The game reads palette indices, so the
colours only serve whoever looks at the pictures.

The way home is computed here, never drawn: every open tile gets the direction of its
first step on a shortest path to the ghosts' home tile.

Run from the repository root with no arguments; "--list" prints the board names, one a
line, and writes nothing. A layout that breaks a rule of play (open border, closed start
tiles, an open tile below the hero's start, no way up out of home, a lopsided layout, an
enclosed or unreachable tile, a dead end more than one tile deep, too few power pellets, a
way home that does not arrive, two boards that look alike) stops the tool with a message
naming the board and the tile.
"""

import os
import struct
import sys
from collections import deque

# The boards of the level table in src/logic.h, in its order (tests/tools/level_table_test.py).
BOARD_NAMES = ("Level1", "Level2", "Level3", "Level4", "Original")
SOURCE_DIR = "assets/boards"
OUTPUT_DIR = "data/boards"

SIZE = 27
HOME = (13, 13)
HERO_START = (13, 19)

# Board picture palette indices.
WALL = 0
FLOOR = 1
POWER_PELLET = 10
PELLET = 11
LEGEND = {"#": WALL, " ": FLOOR, "o": POWER_PELLET, ".": PELLET}

# Way-home picture palette indices.
HOME_MARKER = 10
NO_WAY = 1
# (dx, dy, index): the order breaks ties between equally short ways.
STEPS = (
    (0, -1, 9),  # up
    (0, 1, 11),  # down
    (-1, 0, 6),  # left
    (1, 0, 14),  # right
)

MIN_POWER_PELLETS = 4
# Two boards of a game differ in more tiles than this, counting walls against floor.
MIN_DIFFERENT_TILES = 40

# RGB colours for the indices in use; every other entry is a dim grey.
BOARD_COLOURS = {
    WALL: (24, 32, 140),
    FLOOR: (0, 0, 0),
    POWER_PELLET: (255, 176, 220),
    PELLET: (255, 255, 255),
}
RETURN_COLOURS = {
    WALL: (24, 32, 140),
    NO_WAY: (0, 0, 0),
    9: (230, 60, 60),  # up: red
    11: (60, 200, 80),  # down: green
    6: (240, 220, 60),  # left: yellow
    14: (60, 210, 230),  # right: cyan
    HOME_MARKER: (255, 255, 255),
}


class BoardError(Exception):
    pass


def read_layout(path):
    with open(path, "r", encoding="ascii") as layout_file:
        rows = layout_file.read().split("\n")
    if rows and rows[-1] == "":
        rows.pop()
    if len(rows) != SIZE:
        raise BoardError("%s: %d rows, need %d" % (path, len(rows), SIZE))
    grid = []
    for y, row in enumerate(rows):
        if len(row) != SIZE:
            raise BoardError("%s row %d: %d columns, need %d" % (path, y, len(row), SIZE))
        for x, cell in enumerate(row):
            if cell not in LEGEND:
                raise BoardError("%s (%d, %d): unknown character %r" % (path, x, y, cell))
        grid.append([LEGEND[cell] for cell in row])
    # grid[y][x] here; the game indexes [x][y], the pictures store x along a row.
    return grid


def is_open(grid, x, y):
    return 0 <= x < SIZE and 0 <= y < SIZE and grid[y][x] != WALL


def open_neighbours(grid, x, y):
    return [(x + dx, y + dy) for dx, dy, _ in STEPS if is_open(grid, x + dx, y + dy)]


def distances_from(grid, origin):
    distance = {origin: 0}
    queue = deque([origin])
    while queue:
        x, y = queue.popleft()
        for neighbour in open_neighbours(grid, x, y):
            if neighbour not in distance:
                distance[neighbour] = distance[(x, y)] + 1
                queue.append(neighbour)
    return distance


def check_layout(name, grid):
    for i in range(SIZE):
        for x, y in ((i, 0), (i, SIZE - 1), (0, i), (SIZE - 1, i)):
            if grid[y][x] != WALL:
                raise BoardError("%s: border open at (%d, %d)" % (name, x, y))
    for label, (x, y) in (("hero start", HERO_START), ("ghost home", HOME)):
        if grid[y][x] == WALL:
            raise BoardError("%s: %s (%d, %d) is a wall" % (name, label, x, y))
    # The hero starts every life facing down: an open tile there would run him off at once.
    below_start = (HERO_START[0], HERO_START[1] + 1)
    if grid[below_start[1]][below_start[0]] != WALL:
        raise BoardError("%s: (%d, %d) below the hero start is open" % ((name,) + below_start))
    # The ghosts leave home facing up.
    above_home = (HOME[0], HOME[1] - 1)
    if grid[above_home[1]][above_home[0]] == WALL:
        raise BoardError("%s: (%d, %d) above the ghost home is a wall" % ((name,) + above_home))
    for y in range(SIZE):
        for x in range(SIZE):
            if (grid[y][x] == WALL) != (grid[y][SIZE - 1 - x] == WALL):
                raise BoardError("%s: walls not mirrored left-right at (%d, %d)" % (name, x, y))
    reach_home = distances_from(grid, HOME)
    reach_start = distances_from(grid, HERO_START)
    for y in range(SIZE):
        for x in range(SIZE):
            if grid[y][x] == WALL:
                continue
            if not open_neighbours(grid, x, y):
                raise BoardError("%s: (%d, %d) is enclosed on all four sides" % (name, x, y))
            if (x, y) not in reach_home or (x, y) not in reach_start:
                raise BoardError("%s: (%d, %d) cannot be reached" % (name, x, y))
    # A dead end may be one tile deep at most: its only way out is a junction.
    for y in range(SIZE):
        for x in range(SIZE):
            if grid[y][x] == WALL or len(open_neighbours(grid, x, y)) != 1:
                continue
            (out_x, out_y), = open_neighbours(grid, x, y)
            if len(open_neighbours(grid, out_x, out_y)) < 3:
                raise BoardError("%s: dead end at (%d, %d) is more than one tile deep" %
                                 (name, x, y))
    power = sum(row.count(POWER_PELLET) for row in grid)
    if power < MIN_POWER_PELLETS:
        raise BoardError("%s: %d power pellets, need %d" % (name, power, MIN_POWER_PELLETS))
    return reach_home


def way_home(grid, distance):
    codes = [[WALL] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if grid[y][x] == WALL:
                continue
            if (x, y) == HOME:
                codes[y][x] = HOME_MARKER
                continue
            codes[y][x] = NO_WAY
            for dx, dy, index in STEPS:
                if distance.get((x + dx, y + dy), -1) == distance[(x, y)] - 1:
                    codes[y][x] = index
                    break
    return codes


def check_way_home(name, grid, codes):
    """Follows the way-home codes from every open tile; each walk must end on the home tile."""
    moves = {index: (dx, dy) for dx, dy, index in STEPS}
    for y in range(SIZE):
        for x in range(SIZE):
            if grid[y][x] == WALL:
                continue
            at = (x, y)
            for _ in range(SIZE * SIZE):
                if at == HOME:
                    break
                move = moves.get(codes[at[1]][at[0]])
                if move is None:
                    raise BoardError("%s: no way home at (%d, %d)" % ((name,) + at))
                step = (at[0] + move[0], at[1] + move[1])
                if not is_open(grid, step[0], step[1]):
                    raise BoardError("%s: the way home at (%d, %d) runs into a wall" %
                                     ((name,) + at))
                at = step
            else:
                raise BoardError("%s: the way home from (%d, %d) runs in a loop" % (name, x, y))


def check_boards_differ(grids):
    """grids: (name, grid) pairs; every two boards differ in enough walls."""
    for first in range(len(grids)):
        for second in range(first + 1, len(grids)):
            (name_a, a), (name_b, b) = grids[first], grids[second]
            different = sum((a[y][x] == WALL) != (b[y][x] == WALL)
                            for y in range(SIZE) for x in range(SIZE))
            if different <= MIN_DIFFERENT_TILES:
                raise BoardError("%s and %s differ in only %d tiles, need more than %d" %
                                 (name_a, name_b, different, MIN_DIFFERENT_TILES))


def palette(colours):
    entries = bytearray()
    for index in range(256):
        grey = 40 + index // 4
        red, green, blue = colours.get(index, (grey, grey, grey))
        entries += bytes((blue, green, red, 0))
    return bytes(entries)


def bmp_bytes(pixels, colours):
    row_bytes = (SIZE + 3) // 4 * 4
    image = bytearray()
    for row in reversed(pixels):  # BMP rows run bottom-up
        image += bytes(row) + bytes(row_bytes - SIZE)
    palette_bytes = palette(colours)
    offset = 14 + 40 + len(palette_bytes)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, len(image), 2835, 2835,
                              256, 0)
    return file_header + info_header + palette_bytes + bytes(image)


def write_file(path, content):
    with open(path, "wb") as output:
        output.write(content)


def statistics(grid):
    pellets = junctions = dead_ends = floor = 0
    for y in range(SIZE):
        for x in range(SIZE):
            if grid[y][x] == WALL:
                continue
            ways = len(open_neighbours(grid, x, y))
            floor += 1
            junctions += ways >= 3
            dead_ends += ways == 1
            pellets += grid[y][x] in (PELLET, POWER_PELLET)
    return pellets, junctions, dead_ends, floor


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(BOARD_NAMES))
        return 0
    try:
        # Every board is checked before any file is written.
        boards = []
        for name in BOARD_NAMES:
            grid = read_layout(os.path.join(SOURCE_DIR, name + ".txt"))
            distance = check_layout(name, grid)
            codes = way_home(grid, distance)
            check_way_home(name, grid, codes)
            boards.append((name, grid, distance, codes))
        check_boards_differ([(name, grid) for name, grid, _, _ in boards])
        os.makedirs(OUTPUT_DIR, exist_ok=True)
        for name, grid, distance, codes in boards:
            write_file(os.path.join(OUTPUT_DIR, name + ".bmp"), bmp_bytes(grid, BOARD_COLOURS))
            write_file(os.path.join(OUTPUT_DIR, name + "_Return.bmp"),
                       bmp_bytes(codes, RETURN_COLOURS))
            pellets, junctions, dead_ends, floor = statistics(grid)
            print("%-8s pellets %3d  junctions %3d  open tiles per junction %4.1f  dead ends %d"
                  "  farthest from home %d" % (name, pellets, junctions, floor / max(junctions, 1),
                                               dead_ends, max(distance.values())))
    except (BoardError, OSError) as error:
        print("make_boards: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

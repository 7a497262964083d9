#!/usr/bin/python3
"""The board generator's rules of play: a sound fixture passes and each broken layout or way
home is refused by its rule."""

import os
import sys
import unittest

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))

import make_boards  # noqa: E402  (found through the path above)

SIZE = make_boards.SIZE
HOME_X, HOME_Y = make_boards.HOME
START_X, START_Y = make_boards.HERO_START
LAST = SIZE - 2


def ring_fixture():
    """A ring inside the border, with column 13 from the top down to the hero's start and rows
    13 and 19 from side to side; power pellets in the four corners. No dead ends."""
    art = [["#"] * SIZE for _ in range(SIZE)]
    for i in range(1, SIZE - 1):
        for x, y in ((i, 1), (i, LAST), (1, i), (LAST, i), (i, HOME_Y), (i, START_Y)):
            art[y][x] = "."
        if i <= START_Y:
            art[i][HOME_X] = "."
    for x, y in ((1, 1), (LAST, 1), (1, LAST), (LAST, LAST)):
        art[y][x] = "o"
    art[HOME_Y][HOME_X] = " "
    return art


def grid_of(art):
    return [[make_boards.LEGEND[cell] for cell in row] for row in art]


def open_mirrored(art, tiles, cell="."):
    for x, y in tiles:
        art[y][x] = art[y][SIZE - 1 - x] = cell


def wall_mirrored(art, tiles):
    open_mirrored(art, tiles, "#")


def checked_codes(art):
    grid = grid_of(art)
    return grid, make_boards.way_home(grid, make_boards.check_layout("fixture", grid))


# (name, how the fixture is broken, words the refusal must hold)
BROKEN_LAYOUTS = (
    ("arm runs through the top border",
     lambda art: art[0].__setitem__(HOME_X, "."), "border open at (13, 0)"),
    ("hero start walled up",
     lambda art: art[START_Y].__setitem__(START_X, "#"), "hero start (13, 19) is a wall"),
    ("home walled up",
     lambda art: art[HOME_Y].__setitem__(HOME_X, "#"), "ghost home (13, 13) is a wall"),
    ("start tile open below",
     lambda art: art[START_Y + 1].__setitem__(START_X, "."), "(13, 20) below the hero start"),
    ("no way up out of home",
     lambda art: art[HOME_Y - 1].__setitem__(HOME_X, "#"), "above the ghost home is a wall"),
    ("a tile open on one side only",
     lambda art: art[5].__setitem__(5, "."), "walls not mirrored left-right at (5, 5)"),
    ("single open tile inside walls",
     lambda art: open_mirrored(art, [(5, 5)]), "(5, 5) is enclosed on all four sides"),
    ("island of two tiles",
     lambda art: open_mirrored(art, [(4, 4), (5, 4)]), "(4, 4) cannot be reached"),
    ("dead end two tiles deep",
     lambda art: open_mirrored(art, [(5, 12), (5, 11)]),
     "dead end at (5, 11) is more than one tile deep"),
    ("three power pellets",
     lambda art: open_mirrored(art, [(1, 1)]), "2 power pellets, need 4"),
    ("nothing to eat",
     lambda art: [row.__setitem__(x, " ") for row in art for x in range(SIZE) if row[x] != "#"],
     "0 power pellets, need 4"),
)

# (name, how the computed way home is damaged, words the refusal must hold)
BROKEN_WAYS_HOME = (
    ("way home runs in a loop",
     lambda codes: (codes[5].__setitem__(HOME_X, 11), codes[6].__setitem__(HOME_X, 9)),
     "runs in a loop"),
    ("way home points into a wall",
     lambda codes: codes[5].__setitem__(HOME_X, 6), "the way home at (13, 5) runs into a wall"),
    ("open tile without a way home",
     lambda codes: codes[HOME_Y].__setitem__(20, make_boards.NO_WAY), "no way home at (20, 13)"),
)


class BoardRules(unittest.TestCase):
    def test_the_sound_fixture_passes_every_rule(self):
        grid, codes = checked_codes(ring_fixture())
        make_boards.check_way_home("fixture", grid, codes)

    def test_a_one_tile_dead_end_beside_a_junction_is_allowed(self):
        art = ring_fixture()
        open_mirrored(art, [(5, 12)])
        grid, codes = checked_codes(art)
        make_boards.check_way_home("fixture", grid, codes)

    def test_each_broken_layout_is_refused_by_its_rule(self):
        for name, break_it, words in BROKEN_LAYOUTS:
            with self.subTest(name):
                art = ring_fixture()
                break_it(art)
                with self.assertRaises(make_boards.BoardError) as refusal:
                    make_boards.check_layout("fixture", grid_of(art))
                self.assertIn(words, str(refusal.exception))

    def test_each_broken_way_home_is_refused(self):
        for name, break_it, words in BROKEN_WAYS_HOME:
            with self.subTest(name):
                grid, codes = checked_codes(ring_fixture())
                break_it(codes)
                with self.assertRaises(make_boards.BoardError) as refusal:
                    make_boards.check_way_home("fixture", grid, codes)
                self.assertIn(words, str(refusal.exception))

    def test_boards_that_look_alike_are_refused(self):
        first = ring_fixture()
        second = ring_fixture()
        # 40 tiles changed is still alike; 42 is a board of its own.
        wall_mirrored(second, [(x, LAST) for x in range(2, 12)])
        wall_mirrored(second, [(x, 1) for x in range(2, 12)])
        def boards():
            return [("first", grid_of(first)), ("second", grid_of(second))]

        with self.assertRaises(make_boards.BoardError) as refusal:
            make_boards.check_boards_differ(boards())
        self.assertIn("first and second differ in only 40 tiles", str(refusal.exception))
        wall_mirrored(second, [(1, 2)])
        make_boards.check_boards_differ(boards())


if __name__ == "__main__":
    unittest.main()

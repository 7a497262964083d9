#!/usr/bin/python3
"""The asset tools' copies of the game's level table: the board generator makes exactly the
boards of the table, in its order, and the contact sheet tints each board's walls as the
playing screen does."""

import ast
import os
import re
import subprocess
import sys
import unittest

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# One row of kLevels in src/logic.h: board file, way-home file, frame time, power time, tint.
LEVEL_ROW = re.compile(r'\{"data/boards/(\w+)\.bmp", "data/boards/(\w+)_Return\.bmp", '
                       r'\d+, \d+, ([\d.]+)f, ([\d.]+)f, ([\d.]+)f\}')


def game_levels():
    with open(os.path.join(SOURCE_DIR, "src", "logic.h"), encoding="utf-8") as header:
        return LEVEL_ROW.findall(header.read())


class LevelTable(unittest.TestCase):
    def setUp(self):
        self.levels = game_levels()
        self.assertTrue(self.levels, "no level rows found in src/logic.h")

    def test_each_level_row_pairs_a_board_with_its_own_way_home(self):
        for board, way_home, *_ in self.levels:
            self.assertEqual(board, way_home)

    def test_the_generator_makes_the_boards_of_the_level_table(self):
        listed = subprocess.run([sys.executable, "tools/make_boards.py", "--list"],
                                cwd=SOURCE_DIR, check=True, capture_output=True,
                                text=True).stdout.split()
        self.assertEqual(listed, [board for board, *_ in self.levels])

    def test_the_contact_sheet_tints_the_walls_as_the_game_does(self):
        with open(os.path.join(SOURCE_DIR, "tools", "make_contact_sheet.py"),
                  encoding="utf-8") as tool:
            line = re.search(r"^WALL_TINTS = (.*)$", tool.read(), re.M)
        self.assertIsNotNone(line, "no WALL_TINTS in tools/make_contact_sheet.py")
        sheet = ast.literal_eval(line.group(1))
        game = tuple(tuple(float(part) for part in row[2:]) for row in self.levels)
        self.assertEqual(sheet, game)


if __name__ == "__main__":
    unittest.main()

"""The house stays as drawn: every include of src/ runs down the floors of src/floors.txt, and the
README's drawing is that table."""

import tempfile
import unittest
from pathlib import Path

from support import ROOT, load_script

checker = load_script("check-floors")
TABLE = "0 low other\n1 middle\n2 top side\n"


class FloorsTest(unittest.TestCase):
    def test_every_include_of_the_tree_runs_down(self):
        floors = checker.read_floors(ROOT / "src" / "floors.txt")
        self.assertEqual(checker.violations(ROOT / "src", floors), [])

    def test_the_readme_draws_the_table(self):
        floors = checker.read_floors(ROOT / "src" / "floors.txt")
        readme = (ROOT / "README.md").read_text()
        self.assertIn(checker.drawing(floors), readme)

    def test_includes_that_break_the_floors_are_found(self):
        # (room, included header, expected finding or None)
        cases = [
            ("middle", "low/A.h", None),                # down a floor
            ("top", "low/A.h", None),                   # down two floors
            ("middle", "middle/B.h", None),             # the room's own header
            ("middle", "third-party/C.h", None),        # not a room of the house
            ("low", "middle/B.h", "runs up"),
            ("middle", "top/D.h", "runs up"),
            ("top", "side/E.h", "runs sideways"),       # two rooms of one floor
            ("low", "other/F.h", "runs sideways"),
        ]
        for room, header, expected in cases:
            with self.subTest(room=room, header=header), tempfile.TemporaryDirectory() as folder:
                src = Path(folder)
                (src / "floors.txt").write_text(TABLE)
                for name in ("low", "other", "middle", "top", "side"):
                    (src / name).mkdir()
                (src / room / "X.cpp").write_text(f'#include <vector>\n\n#include "{header}"\n')
                found = checker.violations(src, checker.read_floors(src / "floors.txt"))
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(f"{room}/X.cpp:3: includes {header.split('/')[0]}/", found[0])
                    self.assertIn(expected, found[0])

    def test_a_folder_on_no_floor_is_found(self):
        with tempfile.TemporaryDirectory() as folder:
            src = Path(folder)
            (src / "floors.txt").write_text(TABLE)
            for name in ("low", "other", "middle", "top", "side", "annex"):
                (src / name).mkdir()
            self.assertEqual(checker.violations(src, checker.read_floors(src / "floors.txt")),
                             ["annex/: a room that is on no floor of the table"])


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Tests of scripts/check_doc_map.py on small documents made for each case."""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "scripts")
sys.path.insert(0, SCRIPTS)

import check_doc_map  # noqa: E402

BASE = ["utils", ("category", "search"), "startup"]
GUI = ["theme", ("bill", "refund"), "shell"]


def table(heading, folders):
    return [heading, "", "| folder | what lives there |", "|---|---|"] + [
        "| `%s/` | what %s holds |" % (folder, folder) for folder in folders] + [""]


def doc(base=("utils", "category", "search", "startup"), gui=("theme", "bill", "refund", "shell"),
        extra=()):
    lines = ["# Map", ""]
    lines += table("## Folders of the core (`src/base`), bottom first", base)
    lines += table("## Folders of the views (`src/gui`), bottom first", gui)
    lines += ["## Recipes", ""] + list(extra)
    return "\n".join(lines) + "\n"


class CheckDocMapTest(unittest.TestCase):
    def setUp(self):
        self.saved = check_doc_map.TABLES
        check_doc_map.TABLES = [
            (self.saved[0][0], "BASE_ORDER", BASE),
            (self.saved[1][0], "GUI_ORDER", GUI),
        ]
        self.addCleanup(setattr, check_doc_map, "TABLES", self.saved)

    def problems(self, text):
        return check_doc_map.check("map.md", text)

    def test_a_short_map_in_the_folder_order_passes(self):
        self.assertEqual(self.problems(doc()), [])

    def test_too_many_lines_fail_once(self):
        text = doc(extra=["text"] * check_doc_map.MAX_LINES)
        problems = self.problems(text)
        self.assertEqual(len(problems), 1)
        limit = check_doc_map.MAX_LINES
        self.assertTrue(problems[0].startswith("map.md:%d: " % (limit + 1)), problems[0])
        self.assertIn("more than %d" % limit, problems[0])

    def test_each_long_line_is_named_by_its_number(self):
        text = doc(extra=["x" * 200, "y" * 201, "short", "z" * 300])
        lines = text.splitlines()
        problems = self.problems(text)
        self.assertEqual(problems, [
            "map.md:%d: 201 characters, more than 200" % (lines.index("y" * 201) + 1),
            "map.md:%d: 300 characters, more than 200" % (lines.index("z" * 300) + 1),
        ])

    def test_a_folder_out_of_order_is_named_at_its_row(self):
        text = doc(base=("utils", "search", "category", "startup"))
        lines = text.splitlines()
        row = lines.index("| `search/` | what search holds |") + 1
        self.assertEqual(self.problems(text), [
            "map.md:%d: `search/` stands where BASE_ORDER has `category/`: order the rows as "
            "BASE_ORDER" % row])

    def test_missing_unknown_and_doubled_folders_are_each_named(self):
        text = doc(gui=("theme", "bill", "asset_detail", "bill", "shell"))
        problems = self.problems(text)
        self.assertEqual(len(problems), 3, problems)
        self.assertIn("`asset_detail/` is not in GUI_ORDER", problems[0])
        self.assertIn("`bill/` is listed more than once", problems[1])
        self.assertIn("lacks a row for `refund/` of GUI_ORDER", problems[2])

    def test_a_part_of_a_feature_has_a_row_of_its_own(self):
        check_doc_map.TABLES[1] = (self.saved[1][0], "GUI_ORDER",
                                   ["theme", ("bill/list", "refund"), "bill/editor", "shell"])
        parts = ("theme", "bill/list", "refund", "bill/editor", "shell")
        self.assertEqual(self.problems(doc(gui=parts)), [])
        problems = self.problems(doc(gui=("theme", "bill", "refund", "shell")))
        self.assertEqual(len(problems), 3, problems)
        self.assertIn("`bill/` is not in GUI_ORDER", problems[0])
        self.assertIn("lacks a row for `bill/list/` of GUI_ORDER", problems[1])

    def test_a_missing_table_is_named(self):
        text = "# Map\n\n" + "\n".join(
            table("## Folders of the core (`src/base`), bottom first",
                  ("utils", "category", "search", "startup")))
        problems = self.problems(text)
        self.assertEqual(problems, ["map.md:1: no section starting with "
                                    "\"## Folders of the views (`src/gui`)\""])

    def test_the_orders_cover_every_folder_of_the_layer_checker(self):
        # The real tables follow check_layers' orders, folder for folder.
        import check_layers
        self.assertEqual(self.saved[0][2], check_layers.BASE_ORDER)
        self.assertEqual(self.saved[1][2], check_layers.GUI_ORDER)
        self.assertEqual(check_doc_map.flat(["a", ("b", "c"), "d"]), ["a", "b", "c", "d"])

    def test_every_named_path_exists(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src", "gui"))
            for path in ("src/base/utils/clock.h", "tests/support/fake_service.h",
                         "tests/support/fake_service.cpp", "scripts/test.sh"):
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                open(os.path.join(root, path), "w").close()
            lines = [
                "Now: `Clock` (base/utils/clock.h), run scripts/test.sh, see src/base.",
                "Fakes in tests/support/fake_service.{h,cpp}; `#include \"support/<file>.h\"`.",
                "Not paths: light/dark, Asia/Shanghai, build/test/tests/views_tests, http://a.example/b.",
                "Gone: base/utils/old_clock.h and tests/support/fake_gone.{h,cpp}.",
            ]
            problems = check_doc_map.check("map.md", doc(extra=lines), root)
        self.assertEqual(problems, [
            "map.md:%d: `base/utils/old_clock.h` names no file or folder of the tree" % (
                doc().count("\n") + 4),
            "map.md:%d: `tests/support/fake_gone.{h,cpp}` names no file or folder of the tree"
            % (doc().count("\n") + 4),
        ])


if __name__ == "__main__":
    unittest.main()

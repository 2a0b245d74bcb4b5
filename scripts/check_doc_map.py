#!/usr/bin/env python3
"""Checks that docs/architecture.md stays a short map.

The document is the map of the code and its recipes; what a feature's classes do belongs in the
header comments of those classes. So the document may hold at most MAX_LINES lines, none longer
than MAX_LINE_LENGTH characters, and its two folder tables list every folder of
scripts/check_layers.py in the order of BASE_ORDER and GUI_ORDER, one row each (a row's first
cell is the folder as `name/`).

Exits 0 when all holds, 1 after listing each problem as "path:line: message", 2 on a usage error.
"""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_layers  # noqa: E402

MAX_LINES = 350
MAX_LINE_LENGTH = 200

# The heading that opens each folder table, and the order its rows must follow.
TABLES = [
    ("## Folders of the core (`src/base`)", "BASE_ORDER", check_layers.BASE_ORDER),
    ("## Folders of the views (`src/gui`)", "GUI_ORDER", check_layers.GUI_ORDER),
]
FOLDER_ROW = re.compile(r"^\|\s*`([a-z0-9_]+(?:/[a-z0-9_]+)?)/`\s*\|")


def flat(order):
    """The folder names of an order, bottom first, a level's folders in their listed order."""
    out = []
    for entry in order:
        out.extend(entry if isinstance(entry, tuple) else (entry,))
    return out


def table_rows(lines, heading):
    """(line number of the heading or None, [(line number, folder)] of its table's rows)."""
    start = None
    rows = []
    for number, line in enumerate(lines, 1):
        if start is None:
            if line.startswith(heading):
                start = number
            continue
        if line.startswith("## "):
            break
        match = FOLDER_ROW.match(line)
        if match:
            rows.append((number, match.group(1)))
    return start, rows


def check_table(path, lines, heading, order_name, order):
    problems = []
    start, rows = table_rows(lines, heading)
    if start is None:
        return ["%s:1: no section starting with \"%s\"" % (path, heading)]
    expected = flat(order)
    listed = [folder for _, folder in rows]
    seen = set()
    for number, folder in rows:
        if folder not in expected:
            problems.append("%s:%d: `%s/` is not in %s of scripts/check_layers.py"
                            % (path, number, folder, order_name))
        elif folder in seen:
            problems.append("%s:%d: `%s/` is listed more than once" % (path, number, folder))
        seen.add(folder)
    for folder in expected:
        if folder not in listed:
            problems.append("%s:%d: the table lacks a row for `%s/` of %s"
                            % (path, start, folder, order_name))
    if problems:
        return problems
    for (number, folder), wanted in zip(rows, expected):
        if folder != wanted:
            problems.append("%s:%d: `%s/` stands where %s has `%s/`: order the rows as %s"
                            % (path, number, folder, order_name, wanted, order_name))
            break
    return problems


# A path the map names: a file with its folders (`base/utils/clock.h`, `scripts/test.sh`,
# `tests/support/fake_service.{h,cpp}`) or a folder of the tree (`tests/support`, `src/base`).
PATH = re.compile(r"(?<![\w./{*<-])((?:\.?[\w-]+/)+[\w.-]*(?:\{[\w,]+\})?)(?![\w*<{])")
# Where a named path may be rooted: the checkout, src/ (includes), tests/ (test support) and
# bench/support (the benchmarks' shared headers, included by bare name).
ROOTS = ("", "src", "tests", "bench/support")
TOP_FOLDERS = ("src", "tests", "base", "gui", "app", "scripts", "docs", "bench", "tools", "res",
               "dist", ".ci", "support")


def path_exists(root, name):
    """Whether `name` (a file or folder, maybe with {a,b} alternatives) is in the tree."""
    name = name.rstrip("/.")
    alternatives = re.match(r"^(.*)\{([\w,]+)\}$", name)
    names = [alternatives.group(1) + ext for ext in alternatives.group(2).split(",")] \
        if alternatives else [name]
    return all(any(os.path.exists(os.path.join(root, base, n)) for base in ROOTS) for n in names)


def named_path(name):
    """Whether `name` is meant as a path of the checkout: a file (it has an extension) or a
    folder under one of the tree's top folders; build output (`build/...`) is not."""
    bare = name.rstrip("/")
    if "/" not in bare or bare.startswith("build/"):
        return False
    return bool(re.search(r"\.\w+$|\}$", bare)) or bare.split("/")[0] in TOP_FOLDERS


def check_paths(path, lines, root):
    """A problem for each path the map names that does not exist under `root`."""
    problems = []
    for number, line in enumerate(lines, 1):
        for match in PATH.finditer(line):
            name = match.group(1)
            if not named_path(name) or "://" in line[max(0, match.start() - 3):match.start()]:
                continue
            if not path_exists(root, name):
                problems.append("%s:%d: `%s` names no file or folder of the tree" % (
                    path, number, name))
    return problems


def check(path, text, root=None):
    """The list of "path:line: message" problems of the document `text`; with `root`, also every
    path it names must exist under that checkout."""
    lines = text.splitlines()
    problems = []
    if len(lines) > MAX_LINES:
        problems.append("%s:%d: %d lines, more than %d: move what a feature's classes do into "
                        "their headers" % (path, MAX_LINES + 1, len(lines), MAX_LINES))
    for number, line in enumerate(lines, 1):
        if len(line) > MAX_LINE_LENGTH:
            problems.append("%s:%d: %d characters, more than %d"
                            % (path, number, len(line), MAX_LINE_LENGTH))
    for heading, order_name, order in TABLES:
        problems.extend(check_table(path, lines, heading, order_name, order))
    if root is not None:
        problems.extend(check_paths(path, lines, root))
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--doc", default=os.path.join(here, os.pardir, "docs", "architecture.md"),
                        help="the document to check (default: docs/architecture.md)")
    args = parser.parse_args(argv)
    try:
        with open(args.doc, encoding="utf-8") as doc:
            text = doc.read()
    except OSError as error:
        print("cannot read %s: %s" % (args.doc, error), file=sys.stderr)
        return 2
    root = os.path.abspath(os.path.join(here, os.pardir))
    shown = os.path.relpath(os.path.abspath(args.doc), root)
    problems = check(args.doc if shown.startswith(os.pardir) else shown, text, root)
    for problem in problems:
        print(problem)
    if problems:
        print("%d problem(s) with the map (see scripts/check_doc_map.py)" % len(problems),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

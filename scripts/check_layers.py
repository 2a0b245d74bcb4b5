#!/usr/bin/env python3
"""Checks that the folders of src/ include one another only downwards.

Every `#include "base/..."` and `#include "gui/..."` in src/ is read. A folder of src/base may
include only folders of src/base below it in BASE_ORDER; a folder of src/gui may include any
folder of src/base and the folders of src/gui below it in GUI_ORDER; src/base never includes
src/gui; src/app may include anything. Folders on one level (a tuple) are independent of one
another: none of them includes another. A folder that is in no list fails the check with a
message to add it, so a new folder is placed on purpose. Views never read the database: no file
of src/gui includes a header of src/base/database (a view asks its presenter).

Exits 0 when every include keeps the order, 1 after listing each offending include as
"path:line: message" (paths relative to src/), 2 on a usage error.
"""

import argparse
import os
import re
import sys

# Bottom first. A tuple is one level of folders that may not include one another.
BASE_ORDER = [
    "utils",  # clock seam, dates, decimal, money text and currency signs, device facts
    "intl",  # message catalogues and the accessors S
    "records",  # records, bill groups and range lists, statistic sets, filters
    "texts",  # what views show of records in the display language
    "encrypt",  # AES of protected settings
    "settings",  # the settings store (the per-user scope is set from above)
    "config",  # switches, hosts, device values
    "eventbus",  # named events, page and application lifecycle
    "lock",  # app-lock timing
    "account",  # the signed-in user
    "database",  # Database, statements, one DAO per table
    "network",  # request layer, parsers, API areas
    "book",  # the current book
    "sync",  # the synchroniser
    "presenter",  # what the features' presenters are built on: the page loader, stored lists
    (  # the features, each on its own; a feature that needs another gets a level above it
        "cards",  # the card wallet and the card editor: list, filter, order, number format
        "category",
        "crash",
        "cycle",  # repeat tasks: rules, picker and editor states, the service and the list
        "currency",
        "exporting",  # the CSV export: the writer, the chunked selection, the page's rules
        "image",
        "import_pack",  # the bills of one import pack for their page
        "links",
        "native_channel",
        "pickers",
        "remote_config",
        "search",  # the local bill search: its filters, presenter and the two panels' states
        "statistics",
        "tags",
        "theme",
        "userlog",
        "labs",  # the labs page's rules: frame-rate switch, routes, the reset of the sync
        # the help page: the common questions copied from the built-in file, their search
        "guide",
    ),
    # the year card's figures and themes, the share card page's rules, over the statistics
    "yearcard",
    # the home activity banner: its provider and actions, over in-app links and usage logs
    "homeactive",
    # the home period, main bill list loading, the home window's start-up work (over the remote
    # configuration) and the weekly card
    "home",
    # the user's account: sign-in (password, WeChat) with its completion (categories, the client
    # configuration of home, books), registration, verification codes, passwords, binding, the
    # network region and avatars (over the object-store uploads of image)
    "user_info",
    # the calendar's month grid, lunar days and month loads, over the home loading context and
    # the weekly card it refreshes
    "calendar",
    # the home budget loading and cards' data, over the home period and lists of home
    "budget",
    # the book list page's rules (switching, copying, columns), joining a book by its invitation
    # code and the code itself, over the home budget switch, the categories and the synchroniser
    "bookmanage",
    # the bill mark dialog's state, which stores the user's switch and tells the server
    "billflag",
    # the account list model, picker filter, grace periods, over the currencies; the balance
    # adjustment page's state, over the bill marks
    "asset",
    # bill entry: the editor's balance changes, over the balance rules of asset; refunds
    # recorded against expenses, stored with their balance changes; reimbursements through the
    # server with their distribution, selection and cancellation over the balance rules; the
    # asset records (month-end balances, balance sheets, debt ratio, trend) over the account
    # list model and its flow figures
    ("bill", "refund", "reimburse", "asset_record"),
    # the settings page's switch rule and app-lock options, over the switch holders of the
    # features they turn on and off
    "preferences",
    "startup",  # the start-up steps, over the features they start
]

GUI_ORDER = [
    "theme",  # light and dark themes, colours, fonts, icons
    "navigation",  # navigator, routes, page base
    "kit",  # the shared view kit
    "account",  # views of the user account: the sign-in prompt card and hint row
    "sync_entry",  # the first-synchronisation card of the main list
    "pickers",  # date, month and period pickers
    "remote_config",  # notice and upgrade dialogs
    "lock",  # the lock page
    # the feature pages come here, as one tuple of independent folders
    "bookmanage",  # the book chooser
    # category views, picker and sort page; currency pages; image panel, preview, upload log,
    # crop page
    ("category", "currency", "image"),
    "cards",  # the card wallet (its sort rows on the category sort page's list) and the editor
    # sign-in, registration, verification, password and avatar pages (over the crop page and
    # upload tips of image)
    "user_info",
    "billflag",  # the bill mark dialog
    # every list of bills: model, row delegate, list view, detail sheet, actions, summary, sheets
    "bill_list",
    # the accounts tab, account rows, grace periods, the account pickers and editor (its balance
    # adjustment page opens the bill mark dialog), the account detail pages over the shared bill
    # rows; the tag management pages, selector and sort pages (on the category sort page's list)
    ("asset", "tags"),
    # the bill editor (tabs, keypad, category grid, transfer tab, chips); the refund page; the
    # repeat task pages, their picker, money dialog and bill mark row
    ("bill_editor", "refund", "cycle"),
    # the statistics page, its pies, rows, period bar, filter column, overview grid and the
    # drill-down sheets (over the bill rows and the filtered bill-list sheets); the
    # single-statistics page over the shared bill rows
    "statistics",
    # the calendar page, its month grid and day cells; the bills of an import pack; the bill
    # search page and its two filter panels; all on the shared bill rows; the labs pages (over
    # the region row of user_info and the bill rows)
    ("calendar", "import_pack", "search", "labs"),
    # the export page and its bill type sheet, over the book chooser, the account picker, the
    # search page's date panel and the file dialogs of image
    "exporting",
    # the asset records: debt-ratio tag and sheet, the asset line page (its month rows open the
    # statistics' bill-list sheet of an account), the first-use guide and its initialisation, the
    # trend page and chart, month cards, the balance sheet detail page
    "asset_record",
    # the budget editor and the budget views (ring, title, total card, category row)
    "budget",
    # the reimbursement list, its action panel, finish form, upgrade card and pack page
    "reimburse",
    # the settings page (one list, the desktop two-pane view), its row icons, the change-log
    # sheet and the cross-platform page, over the category, currency and tag pages
    "settings",
    "homeactive",  # the home activity banner slot and its two banner views
    # the year card view and the share card page; the help page with its question cards
    ("share", "guide"),
    "home",  # the home window's root choice, token-refresh screen, weekly card and its sheet
    # the book pages: the book editor with its type and cover sheets (over the home header card,
    # the crop page and upload tips of image, and the day grid of asset)
    "book",
    "shell",  # main window, root view, start-up
]

# Includes that break the order today and are being removed. Each entry is
# (including file relative to src/, included path); keep this list empty otherwise.
KNOWN_EXCEPTIONS = []

# Files of src/gui that still include a header of src/base/database and are being moved onto
# their presenters. Each entry is a file relative to src/; keep this list empty otherwise.
DATABASE_EXCEPTIONS = []

LAYERS = {"base": BASE_ORDER, "gui": GUI_ORDER}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]((?:base|gui)/[^">]*)[">]')


def levels(order):
    """Folder name -> (level index, the folders sharing that level)."""
    out = {}
    for index, entry in enumerate(order):
        group = entry if isinstance(entry, tuple) else (entry,)
        for name in group:
            if name in out:
                raise ValueError("folder %r is listed twice" % name)
            out[name] = (index, group)
    return out


def split(path):
    """("base", "records") for "base/records/bill.h"; ("base", None) for a file of base itself."""
    parts = path.split("/")
    if len(parts) < 3:
        return parts[0], None
    return parts[0], parts[1]


def where(layer, folder):
    return "src/%s/%s" % (layer, folder) if folder else "src/%s" % layer


def judge(source, target, rank):
    """None when `source` (a path under src/) may include `target`, else the reason."""
    src_layer, src_folder = split(source)
    dst_layer, dst_folder = split(target)
    if src_layer == "app":
        return None
    if src_layer not in LAYERS:
        return None
    if src_layer == "base" and dst_layer == "gui":
        return "src/base never includes src/gui (%s)" % target
    if dst_folder is None:
        return "%s is not in a folder of src/%s" % (target, dst_layer)
    if dst_folder not in rank[dst_layer]:
        return "%s is in no list of scripts/check_layers.py: add it to %s_ORDER" % (
            where(dst_layer, dst_folder), dst_layer.upper())
    if src_layer != dst_layer:
        return None  # gui includes base
    if src_folder == dst_folder:
        return None
    src_level, group = rank[src_layer][src_folder]
    dst_level, _ = rank[dst_layer][dst_folder]
    if dst_level > src_level:
        return "%s includes %s, which lies above it (%s)" % (
            where(src_layer, src_folder), where(dst_layer, dst_folder), target)
    if dst_level == src_level:
        return "%s includes %s, which lies on its own level %s (%s)" % (
            where(src_layer, src_folder), where(dst_layer, dst_folder),
            "(" + ", ".join(group) + ")", target)
    return None


def reads_database(source, target):
    """None unless `source` is a file of src/gui including a header of src/base/database."""
    if split(source)[0] != "gui" or split(target) != ("base", "database"):
        return None
    return "src/gui never includes src/base/database: a view reads through its presenter (%s)" % (
        target)


MANAGER_CALL = re.compile(r"\b(AccountManager::accountManager|BookManager::bookManager)\s*\(")


def asks_managers(source, line):
    """None unless `line` of a view outside gui/shell asks the account or book manager."""
    layer, folder = split(source)
    if layer != "gui" or folder == "shell":
        return None
    match = MANAGER_CALL.search(line.split("//", 1)[0])
    if not match:
        return None
    return ("a view reads the signed-in user and the current book from its UserSession, not "
            "%s() (only gui/shell asks the managers)" % match.group(1))


def check(src_root, known_exceptions=None, database_exceptions=None):
    """The list of "path:line: message" problems of the tree under `src_root`."""
    rank = {layer: levels(order) for layer, order in LAYERS.items()}
    exceptions = set(KNOWN_EXCEPTIONS if known_exceptions is None else known_exceptions)
    used_exceptions = set()
    database_allowed = set(
        DATABASE_EXCEPTIONS if database_exceptions is None else database_exceptions)
    used_database = set()
    problems = []
    for layer in sorted(os.listdir(src_root)):
        top = os.path.join(src_root, layer)
        if not os.path.isdir(top):
            continue
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                source = os.path.relpath(path, src_root).replace(os.sep, "/")
                src_layer, src_folder = split(source)
                if src_layer in LAYERS:
                    if src_folder is None:
                        problems.append("%s:1: a file of src/%s belongs in one of its folders"
                                        % (source, src_layer))
                        continue
                    if src_folder not in rank[src_layer]:
                        problems.append(
                            "%s:1: %s is in no list of scripts/check_layers.py: add it to %s_ORDER"
                            % (source, where(src_layer, src_folder), src_layer.upper()))
                        continue
                with open(path, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        manager = asks_managers(source, line)
                        if manager is not None:
                            problems.append("%s:%d: %s" % (source, number, manager))
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        database = reads_database(source, target)
                        if database is not None:
                            if source in database_allowed:
                                used_database.add(source)
                            else:
                                problems.append("%s:%d: %s" % (source, number, database))
                        reason = judge(source, target, rank)
                        if reason is None:
                            continue
                        if (source, target) in exceptions:
                            used_exceptions.add((source, target))
                            continue
                        problems.append("%s:%d: %s" % (source, number, reason))
    for source, target in sorted(exceptions - used_exceptions):
        problems.append("%s:1: the known exception for %s is no longer needed: remove it from "
                        "KNOWN_EXCEPTIONS in scripts/check_layers.py" % (source, target))
    for source in sorted(database_allowed - used_database):
        problems.append("%s:1: the database exception is no longer needed: remove it from "
                        "DATABASE_EXCEPTIONS in scripts/check_layers.py" % source)
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--src", default=os.path.join(here, os.pardir, "src"),
                        help="the source root holding base/, gui/ and app/ (default: src/)")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.src):
        print("no source folder at %s" % args.src, file=sys.stderr)
        return 2
    problems = check(args.src)
    for problem in problems:
        print(problem)
    if problems:
        print("%d include(s) against the folder order (see scripts/check_layers.py)"
              % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

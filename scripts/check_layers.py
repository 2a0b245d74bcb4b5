#!/usr/bin/env python3
"""Checks that the folders of src/ include one another only downwards.

Every `#include "base/..."` and `#include "gui/..."` in src/ is read. A folder of src/base may
include only folders of src/base below it in BASE_ORDER; a folder of src/gui may include any
folder of src/base and the folders of src/gui below it in GUI_ORDER; src/base never includes
src/gui; src/app may include anything. Folders on one level (a tuple) are independent of one
another: none of them includes another. A folder that is in no list fails the check with a
message to add it, so a new folder is placed on purpose. Views never read the database: no file
of src/gui includes a header of src/base/database (a view asks its presenter). A stored account's
balance is written only by the balance rules (BALANCE_HOMES), the account manager is taken from a
session only by the sign-in flows (SIGN_IN_HOMES), and every folder of src/gui is named after a
folder of src/base unless it is a folder of views only (GUI_ONLY).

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
    "kv",  # the key-value store of settings (the per-user scope is set from above)
    "config",  # switches, hosts, device values
    "eventbus",  # named events, page and application lifecycle
    "lock",  # app-lock timing
    "account",  # the signed-in user
    "database",  # Database, statements, one DAO per table
    "network",  # request layer, parsers, API areas
    # what the presenters are built on: the page loader, stored lists (the book lists load on it)
    "presenter",
    "book",  # the current book
    "sync",  # the synchroniser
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
    "settings",
    "startup",  # the start-up steps, over the features they start
]

GUI_ORDER = [
    "theme",  # light and dark themes, colours, fonts, icons
    "navigation",  # navigator, routes, page base
    # the shared view kit, with the widgets of several features: the home header card, the
    # category painter and the statistics chart views, each fed by its page
    "kit",
    "pickers",  # date, month and period pickers, the period bar with its arrows
    # the feature pages come here, as tuples of independent folders: a feature stands on the
    # lowest tuple above every folder it includes. On the kit and the pickers only: the sign-in
    # prompt card and hint row; the first-synchronisation card; notice and upgrade dialogs; the
    # lock page; the book chooser; currency pages; image panel, preview, upload log, crop page;
    # the user log page; the bill mark dialog; the home activity banner slot and its two banner
    # views; the help page with its question cards
    ("account", "sync", "remote_config", "lock", "bookmanage", "currency", "image",
     "userlog", "billflag", "homeactive", "guide"),
    # category views, picker and sort page (over the book chooser); sign-in, registration,
    # verification, password and avatar pages (over the crop page and upload tips of image);
    # every list of bills: model, row delegate, list view, detail sheet, actions, summary, sheets
    # (over the image preview)
    ("category", "user_info", "bill/list"),
    # over the category sort page's list: the card wallet and the editor; the accounts tab,
    # account rows, grace periods, the account pickers and editor (its balance adjustment page
    # opens the bill mark dialog), the account detail pages over the shared bill rows; the tag
    # management pages, selector and sort pages. Over the shared bill rows: the statistics page,
    # its pies, rows, period bar, filter column, overview grid and the drill-down sheets, the
    # single-statistics page; the calendar page, its month grid and day cells. The labs pages
    # (over the region row of user_info and the bill rows); the year card view and the share card
    # page (over the avatar of user_info)
    ("cards", "asset", "tags", "statistics", "calendar", "labs", "yearcard"),
    # over the account pickers and the tag selector: the bill editor (tabs, keypad, category
    # grid, transfer tab, chips); the refund page; the repeat task pages, their picker, money
    # dialog and bill mark row; the bill search page and its two filter panels; the import page,
    # its linked-account sheet of account rows, the import preview and the bills of an import pack.
    # Over the statistics' bill-list sheets: the asset records (debt-ratio tag and sheet, the
    # asset line page, the first-use guide and its initialisation, the trend page and chart, month
    # cards, the balance sheet detail page); the budget editor and the budget views (ring, title,
    # total card, category row). The reimbursement list, its action panel, finish form, upgrade
    # card and pack page (over the account picker); the settings page (one list, the desktop
    # two-pane view), its row icons, the change-log sheet and the cross-platform page (over the
    # currency and tag pages); the book pages: the book editor with its type and cover sheets
    # (over the crop page and upload tips of image, the day grid of asset and the category
    # management page)
    ("bill/editor", "refund", "cycle", "search", "asset_record", "budget", "reimburse",
     "settings", "book", "import_pack"),
    # the export page and its bill type sheet, over the book chooser, the account picker, the
    # search page's date panel and the file dialogs of image; the home window's root choice,
    # token-refresh screen, weekly card and its sheet (over the budget cards, the accounts tab and
    # the settings' upgrade dialog)
    ("exporting", "home"),
    "shell",  # main window, root view, start-up
]

# Includes that break the order today and are being removed. Each entry is
# (including file relative to src/, included path); keep this list empty otherwise.
KNOWN_EXCEPTIONS = []

# Files of src/gui that still include a header of src/base/database and are being moved onto
# their presenters. Each entry is a file relative to src/; keep this list empty otherwise.
DATABASE_EXCEPTIONS = []

# Files that still make a delayed call with QTimer::singleShot instead of Timers::singleShot
# (base/utils/timers.h, which tests replace with FakeTimers). Each entry is a file relative to
# src/; keep this list empty otherwise. A call with no delay (0) only posts to the event loop.
TIMER_EXCEPTIONS = []
TIMER_HOME = "base/utils/timers"
DELAYED_TIMER = re.compile(r"\bQTimer::singleShot\s*\(\s*(?!0\s*,)")

# Files that still send an event's payload or read it from the bus by hand instead of through
# the typed helpers of base/eventbus/typed_events.h; keep this list empty otherwise.
PAYLOAD_EXCEPTIONS = []
PAYLOAD_HOME = "base/eventbus/"
RAW_PAYLOAD = re.compile(
    r"(?<!Application::)\bsendEvent\s*\(\s*[^,()]+(?:\([^()]*\))?\s*,"
    r"|\bconst\s+QVariant\s*&\s*payload\b")

# Files that still open or register a page by a name spelled at the call instead of by its
# `Args` type; keep this list empty otherwise. Names as text belong only where they come from
# outside the program: in-app links (base/links) and the page probe's scripts.
PAGE_NAME_EXCEPTIONS = []
PAGE_NAME_HOMES = ("base/links/", "base/startup/page_probe", "gui/shell/page_probe_runner")
PAGE_BY_NAME = re.compile(
    r"\b(?:PageRegistry::instance\(\)\s*\.\s*open|registerPage|registerSheet|registerOpener|"
    r"PageCatalog::create)\s*\(\s*(?:QStringLiteral|QLatin1String|QString|u?\")")

# Files that still name the application's session, `UserSession::app()`, below the shell; keep this
# list empty otherwise. A page, sheet, widget, presenter or service takes the `UserSession &` of
# its creator; only the shell's page registrations, src/app and the session itself name it.
SESSION_EXCEPTIONS = []
SESSION_HOMES = ("gui/shell/", "app/", "base/book/user_session.")
APP_SESSION = re.compile(r"\bUserSession::app\s*\(")

# Files that still run a read of a `BackgroundReader` by hand, its task handed to `whenDone`,
# instead of as the `readLater` step of their `PageLoader` (base/presenter/page_loader.h: a newer
# read drops an older one's answer, nothing arrives once the loader is gone, a failure is
# reported once); keep this list empty otherwise. The homes are the reader and the loader
# themselves and the export, whose reads probe and write a file rather than load what a page shows.
READER_EXCEPTIONS = []
READER_HOMES = ("base/database/", "base/presenter/", "base/exporting/export_presenter.")
READER_READ = r"\breader\w*\s*(?:\.|->)\s*read\s*<"
HAND_READ = re.compile(r"\bwhenDone\s*\(\s*(?:std::move\s*\(\s*)?" + READER_READ)
HELD_READ = re.compile(r"\b(\w+)\s*=\s*" + READER_READ)

# Files of src/base that still ask `AccountManager::accountManager()` for the signed-in user
# instead of the `UserSession &` of their creator; keep this list empty otherwise. The owners of
# the manager ask it: its own folder, the application's session built over it, the start-up
# steps that wire it, and the sign-in a request is sent in (the token, below the session).
ACCOUNT_EXCEPTIONS = []
ACCOUNT_HOMES = ("base/account/", "base/book/user_session.", "base/startup/",
                 "base/network/api/request_user.")
ACCOUNT_CALL = re.compile(r"\bAccountManager::accountManager\s*\(")

# Files that still take the account manager from a session (`UserSession::signInStore()`) outside
# its owners; keep this list empty otherwise. The manager's writes (a sign-in, the profile) belong
# to the sign-in flows of base/user_info and the session that hands it out; the client
# configuration's refresh (base/home/refresh_client_configs) stores the user's profile that its
# answer carries, at start-up and as a step of the sign-in's completion (user_info stands above
# home). What only reads the user, or signs him out, asks the session itself.
SIGN_IN_EXCEPTIONS = []
SIGN_IN_HOMES = ("base/user_info/", "base/book/user_session.", "base/home/refresh_client_configs.")
SIGN_IN_STORE = re.compile(r"\bsignInStore\s*\(")

# Files that still write a stored account's balance outside the balance rules; keep this list
# empty otherwise. A balance write is a call that stores one account's row on an AssetDao
# (`insertOrReplace`, `update`, or `updateFields` naming "money") or SQL that sets the money of
# `user_asset`, or that stores the accounts an `AssetCache` moved (`store()`: the caller's
# balance changes written). The rules are base/asset/asset_data_helper and
# base/bill/bill_balance_service; AssetCache (base/asset/asset_cache) is the store they write
# through and base/database the DAO itself. A list fetched from the server replaces the stored
# rows whole (`savePreviewList`, `saveAll`): that is no balance change of one account.
BALANCE_EXCEPTIONS = []
BALANCE_HOMES = ("base/asset/asset_data_helper.", "base/bill/bill_balance_service.",
                 "base/asset/asset_cache.", "base/database/")
ASSET_DAO_NAME = re.compile(r"\bAssetDao\s*(?:&\s*|\s+)(\w+)\s*[({;=]")
ASSET_ROW_WRITE = r"\s*(?:\.|->)\s*(insertOrReplace\w*|update|updateFields)\s*\(([^;]*);"
ASSET_DAO_TEMPORARY = re.compile(r"\bAssetDao\s*\([^;()]*\)" + ASSET_ROW_WRITE, re.S)
ASSET_CACHE_NAME = re.compile(r"\bAssetCache\s*(?:&\s*|\*\s*|\s+)(\w+)\s*[({;=,)]")
CACHE_STORE = r"\s*(?:\.|->)\s*store\s*\("
ASSET_CACHE_TEMPORARY = re.compile(r"\bAssetCache\s*\([^;()]*\)" + CACHE_STORE)
BALANCE_SQL = re.compile(r"\bUPDATE\s+user_asset\b[^;]*\bmoney\b", re.S | re.I)

# The folders of src/gui that are views only and have no folder of the same name in src/base: the
# navigator with the page base, the shared view kit and the shell. Every other folder of src/gui
# carries the name of its feature's folder of src/base.
GUI_ONLY = ("navigation", "kit", "shell")

# Folders of src/gui still named otherwise than their feature's folder of src/base; keep this list
# empty otherwise.
FEATURE_NAME_EXCEPTIONS = []

# Files that still subscribe to an event that carries data by its name (`onEvent(kEventBillAdd,
# ...)`, `addListener(kEventAccountChange, ...)`) instead of through its typed `on...` of
# base/eventbus/typed_events.h, name an event by a text of its own, or keep a list of event
# names; keep this list empty otherwise. The events with a typed form are read from
# typed_events.cpp, their texts from event_names.h.
EVENT_EXCEPTIONS = []
EVENT_HOME = "base/eventbus/"
EVENT_NAMES_FILE = "base/eventbus/event_names.h"
TYPED_EVENTS_FILE = "base/eventbus/typed_events.cpp"
EVENT_CONSTANT = re.compile(r'\b(kEvent\w+)\("([^"]*)"\)')
TYPED_SUBSCRIPTION = re.compile(r"\bsubscribe(?:Optional)?\(\s*(kEvent\w+)")
SUBSCRIBED_NAME = re.compile(
    r"\b(?:onEvent|addListener)\(\s*(?:QString\(\s*|QLatin1String\(\s*)?"
    r"(?:(kEvent\w+)|(?:QStringLiteral\(\s*|u)?\"([^\"]*)\")")
EVENT_LIST = re.compile(r"\bkEvent\w+\)?\s*,\s*(?:QString\(\s*)?kEvent\w+")

LAYERS = {"base": BASE_ORDER, "gui": GUI_ORDER}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]((?:base|gui)/[^">]*)[">]')


def nested_folders():
    """The folders of the orders named "feature/part": a feature whose parts stand on two levels
    (the lists of bills and the bill editor, in gui/bill/list and gui/bill/editor)."""
    names = set()
    for order in LAYERS.values():
        for entry in order:
            names.update(name for name in (entry if isinstance(entry, tuple) else (entry,))
                         if "/" in name)
    return names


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


NESTED = nested_folders()


def split(path):
    """("base", "records") for "base/records/bill.h"; ("base", None) for a file of base itself."""
    parts = path.split("/")
    if len(parts) < 3:
        return parts[0], None
    if len(parts) > 3 and "/".join(parts[1:3]) in NESTED:
        return parts[0], "/".join(parts[1:3])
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


def code_of(line):
    """`line` without a trailing // comment (good enough for the patterns below)."""
    return line.split("//", 1)[0]


def line_rules(source, line):
    """(rule, message) for each rule that `line` of `source` breaks: "timer", "payload", "page",
    "session", "account", "sign_in"."""
    code = code_of(line)
    found = []
    if not source.startswith(TIMER_HOME) and DELAYED_TIMER.search(code):
        found.append(("timer", "a delayed call goes through Timers::singleShot "
                               "(base/utils/timers.h), so tests run it with FakeTimers"))
    if not source.startswith(PAYLOAD_HOME) and RAW_PAYLOAD.search(code):
        found.append(("payload", "an event's payload is sent and read through its typed helper "
                                 "(base/eventbus/typed_events.h), never as a QVariant"))
    if not source.startswith(PAGE_NAME_HOMES) and PAGE_BY_NAME.search(code):
        found.append(("page", "a page is opened and registered by its Args type, not by a "
                              "name spelled at the call (names as text only in base/links)"))
    if not source.startswith(SESSION_HOMES) and APP_SESSION.search(code):
        found.append(("session", "the signed-in user comes from the creator's UserSession &, "
                                 "not UserSession::app() (only gui/shell and src/app name it)"))
    if (source.startswith("base/") and not source.startswith(ACCOUNT_HOMES)
            and ACCOUNT_CALL.search(code)):
        found.append(("account", "the core reads the signed-in user from the UserSession & it is "
                                 "given, not AccountManager::accountManager() (only the manager's "
                                 "owners ask it)"))
    if not source.startswith(SIGN_IN_HOMES) and SIGN_IN_STORE.search(code):
        found.append(("sign_in", "the account manager's writes are the sign-in flows': "
                                 "signInStore() only in base/user_info and the client "
                                 "configuration's refresh (reads and sign-out ask the session)"))
    return found


def file_rules(source, text):
    """(rule, line, message) for each rule that the whole `text` of `source` breaks: "reader"
    (a reader's task handed to whenDone, directly or through a variable)."""
    if source.startswith(READER_HOMES):
        return []
    code = "\n".join(code_of(line) for line in text.split("\n"))
    starts = [match.start() for match in HAND_READ.finditer(code)]
    for match in HELD_READ.finditer(code):
        handed = re.compile(r"\bwhenDone\s*\(\s*std::move\s*\(\s*%s\s*\)" % match.group(1))
        if handed.search(code, match.end()):
            starts.append(match.start())
    return [("reader", code.count("\n", 0, start) + 1,
             "a read of a BackgroundReader runs as the readLater step of a PageLoader "
             "(base/presenter/page_loader.h), not by hand through whenDone")
            for start in sorted(starts)]


def balance_writes(source, text):
    """The line numbers of `text` (the file `source`, relative to src/) that write one stored
    account's balance outside the balance rules: an AssetDao row write, SQL setting the money of
    user_asset, or the `store()` of an AssetCache."""
    if source.startswith(BALANCE_HOMES):
        return []
    code = "\n".join(code_of(line) for line in text.split("\n"))
    names = sorted(set(ASSET_DAO_NAME.findall(code)))
    patterns = [ASSET_DAO_TEMPORARY]
    if names:
        patterns.append(re.compile(r"\b(?:%s)" % "|".join(names) + ASSET_ROW_WRITE, re.S))
    found = set()
    for pattern in patterns:
        for match in pattern.finditer(code):
            if match.group(1) == "updateFields" and '"money"' not in match.group(2):
                continue
            found.add(code.count("\n", 0, match.start()) + 1)
    caches = [ASSET_CACHE_TEMPORARY]
    cache_names = sorted(set(ASSET_CACHE_NAME.findall(code)))
    if cache_names:
        caches.append(re.compile(r"\b(?:%s)" % "|".join(cache_names) + CACHE_STORE))
    for pattern in caches + [BALANCE_SQL]:
        for match in pattern.finditer(code):
            found.add(code.count("\n", 0, match.start()) + 1)
    return sorted(found)


def typed_events(src_root):
    """{constant: text} of the events that typed_events.cpp subscribes with their payload."""
    def read(name):
        try:
            with open(os.path.join(src_root, name), encoding="utf-8") as f:
                return f.read()
        except OSError:
            return ""
    texts = dict(EVENT_CONSTANT.findall(read(EVENT_NAMES_FILE)))
    return {constant: texts.get(constant, "") for constant in
            TYPED_SUBSCRIPTION.findall(read(TYPED_EVENTS_FILE))}


def event_rules(source, text, typed):
    """(line, message) for each event spelled against the typed subscriptions in the whole
    `text` of `source`; `typed` is {constant: text} of the events with a typed form."""
    if source.startswith(EVENT_HOME):
        return []
    code = "\n".join(code_of(line) for line in text.split("\n"))
    found = []
    for match in SUBSCRIBED_NAME.finditer(code):
        constant, literal = match.group(1), match.group(2)
        line = code.count("\n", 0, match.start()) + 1
        if literal is not None:
            found.append((line, "an event is named by its constant of base/eventbus/event_names.h"
                                " (with data: its typed on... of typed_events.h), never by a "
                                "text (%s)" % literal))
        elif constant in typed:
            found.append((line, "an event with data is subscribed through its typed on... of "
                                "base/eventbus/typed_events.h (a listener that only reloads "
                                "passes a handler without arguments), not by its name (%s)"
                          % constant))
    for match in EVENT_LIST.finditer(code):
        found.append((code.count("\n", 0, match.start()) + 1,
                      "no list of event names outside base/eventbus: a listener of every change "
                      "of the stored bills takes BillEvents::onStoredBillsChanged"))
    return found


def check(src_root, known_exceptions=None, database_exceptions=None, rule_exceptions=None):
    """The list of "path:line: message" problems of the tree under `src_root`."""
    rank = {layer: levels(order) for layer, order in LAYERS.items()}
    exceptions = set(KNOWN_EXCEPTIONS if known_exceptions is None else known_exceptions)
    used_exceptions = set()
    database_allowed = set(
        DATABASE_EXCEPTIONS if database_exceptions is None else database_exceptions)
    used_database = set()
    allowed = rule_exceptions if rule_exceptions is not None else {
        "timer": TIMER_EXCEPTIONS, "payload": PAYLOAD_EXCEPTIONS, "page": PAGE_NAME_EXCEPTIONS,
        "session": SESSION_EXCEPTIONS, "reader": READER_EXCEPTIONS,
        "account": ACCOUNT_EXCEPTIONS, "sign_in": SIGN_IN_EXCEPTIONS,
        "balance": BALANCE_EXCEPTIONS, "event": EVENT_EXCEPTIONS}
    allowed = {rule: set(files) for rule, files in allowed.items()}
    used_rules = {rule: set() for rule in allowed}
    typed = typed_events(src_root)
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
                with open(path, encoding="utf-8", errors="replace") as opened:
                    text = opened.read()
                for rule, number, message in file_rules(source, text):
                    if source in allowed.get(rule, ()):
                        used_rules[rule].add(source)
                    else:
                        problems.append("%s:%d: %s" % (source, number, message))
                for number in balance_writes(source, text):
                    if source in allowed.get("balance", ()):
                        used_rules["balance"].add(source)
                    else:
                        problems.append(
                            "%s:%d: a stored account's balance is written only by the balance "
                            "rules (base/asset/asset_data_helper.h, "
                            "base/bill/bill_balance_service.h)" % (source, number))
                for number, message in event_rules(source, text, typed):
                    if source in allowed.get("event", ()):
                        used_rules["event"].add(source)
                    else:
                        problems.append("%s:%d: %s" % (source, number, message))
                for number, line in enumerate(text.splitlines(), 1):
                    manager = asks_managers(source, line)
                    if manager is not None:
                        problems.append("%s:%d: %s" % (source, number, manager))
                    for rule, message in line_rules(source, line):
                        if source in allowed.get(rule, ()):
                            used_rules[rule].add(source)
                        else:
                            problems.append("%s:%d: %s" % (source, number, message))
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
    names = {"timer": "TIMER_EXCEPTIONS", "payload": "PAYLOAD_EXCEPTIONS",
             "page": "PAGE_NAME_EXCEPTIONS", "session": "SESSION_EXCEPTIONS",
             "reader": "READER_EXCEPTIONS", "account": "ACCOUNT_EXCEPTIONS",
             "sign_in": "SIGN_IN_EXCEPTIONS",
             "balance": "BALANCE_EXCEPTIONS", "event": "EVENT_EXCEPTIONS"}
    for rule in sorted(allowed):
        for source in sorted(allowed[rule] - used_rules[rule]):
            problems.append("%s:1: the exception is no longer needed: remove it from %s in "
                            "scripts/check_layers.py" % (source, names.get(rule, rule)))
    return problems


def test_areas(tests_root):
    """Folder -> test program of NELVOX_TEST_AREAS in tests/CMakeLists.txt ("gui/*": all gui)."""
    with open(os.path.join(tests_root, "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"set\(NELVOX_TEST_AREAS(.*?)\)", text, re.S)
    areas = {}
    if block:
        for program, folders in re.findall(r"(\w+)\s+\"([^\"]*)\"", block.group(1)):
            for folder in folders.split():
                areas[folder] = program
    return areas


def check_tests(src_root, tests_root):
    """Problems of the test tree: every folder of src/base and src/gui has its tests in the same
    folder of tests/, every test folder mirrors a source folder, and every test folder of
    tests/base belongs to a program of NELVOX_TEST_AREAS."""
    problems = []
    areas = test_areas(tests_root)
    for layer in sorted(LAYERS):
        src_layer = os.path.join(src_root, layer)
        test_layer = os.path.join(tests_root, layer)
        src_folders = {d for d in os.listdir(src_layer)
                       if os.path.isdir(os.path.join(src_layer, d))}
        test_folders = {d for d in os.listdir(test_layer)
                        if os.path.isdir(os.path.join(test_layer, d))} \
            if os.path.isdir(test_layer) else set()
        for folder in sorted(src_folders):
            tests = []
            for _, _, files in os.walk(os.path.join(test_layer, folder)):
                tests += [f for f in files if f.endswith("_test.cpp")]
            if not tests:
                problems.append("tests/%s/%s:1: src/%s/%s has no tests: a folder of tests "
                                "mirrors each source folder" % (layer, folder, layer, folder))
        for folder in sorted(test_folders - src_folders):
            problems.append("tests/%s/%s:1: no folder src/%s/%s: a folder of tests mirrors a "
                            "source folder" % (layer, folder, layer, folder))
        for folder in sorted(test_folders):
            key = "%s/%s" % (layer, folder)
            if key not in areas and "%s/*" % layer not in areas:
                problems.append("tests/%s:1: in no program of NELVOX_TEST_AREAS "
                                "(tests/CMakeLists.txt): add it to its area" % key)
    return problems


def check_feature_names(src_root, exceptions=None):
    """Problems of the folder names: every folder of src/gui has the folder of the same name in
    src/base (one name per feature in both layers) unless GUI_ONLY lists it, and no folder
    GUI_ONLY lists is a folder of src/base."""
    allowed = set(FEATURE_NAME_EXCEPTIONS if exceptions is None else exceptions)

    def folders(layer):
        top = os.path.join(src_root, layer)
        return {d for d in os.listdir(top) if os.path.isdir(os.path.join(top, d))} \
            if os.path.isdir(top) else set()
    base, gui = folders("base"), folders("gui")
    problems = []
    for folder in sorted(gui - base - set(GUI_ONLY)):
        if folder in allowed:
            continue
        problems.append("gui/%s:1: src/gui/%s has no folder src/base/%s: a feature's views take "
                        "the name of its folder of the core (views only: add it to GUI_ONLY)"
                        % (folder, folder, folder))
    for folder in sorted(allowed - (gui - base)):
        problems.append("gui/%s:1: the exception is no longer needed: remove it from "
                        "FEATURE_NAME_EXCEPTIONS in scripts/check_layers.py" % folder)
    for folder in GUI_ONLY:
        if folder in base:
            problems.append("gui/%s:1: GUI_ONLY lists %s, which src/base has too: remove it from "
                            "GUI_ONLY in scripts/check_layers.py" % (folder, folder))
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--src", default=os.path.join(here, os.pardir, "src"),
                        help="the source root holding base/, gui/ and app/ (default: src/)")
    parser.add_argument("--tests", default=None,
                        help="the tests root mirroring it (default: tests/ beside the source "
                             "root; checked only when it exists)")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.src):
        print("no source folder at %s" % args.src, file=sys.stderr)
        return 2
    problems = check(args.src) + check_feature_names(args.src)
    tests = args.tests or os.path.join(os.path.dirname(os.path.abspath(args.src)), "tests")
    if os.path.isdir(tests):
        problems += check_tests(args.src, tests)
    for problem in problems:
        print(problem)
    if problems:
        print("%d problem(s) with the folder order or the rules (see scripts/check_layers.py)"
              % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

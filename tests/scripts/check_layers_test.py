#!/usr/bin/env python3
"""Tests of scripts/check_layers.py on small source trees made for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "scripts")
sys.path.insert(0, SCRIPTS)

import check_layers  # noqa: E402


class Tree:
    """A temporary src/ tree: write("base/records/bill.cpp", '#include "base/utils/json.h"')."""

    def __init__(self):
        self._dir = tempfile.TemporaryDirectory()
        self.root = self._dir.name

    def write(self, path, *lines):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")

    def problems(self, exceptions=(), database_exceptions=()):
        return check_layers.check(self.root, list(exceptions), list(database_exceptions), {})

    def close(self):
        self._dir.cleanup()


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.tree = Tree()
        self.addCleanup(self.tree.close)

    def test_includes_downwards_and_across_layers_pass(self):
        t = self.tree
        t.write("base/utils/clock.h", "#pragma once")
        t.write("base/records/bill.cpp", '#include "base/records/bill.h"',
                '#include "base/utils/clock.h"', '#include "base/intl/s.h"')
        t.write("base/sync/data_syncer_v2.cpp", '#include "base/book/book_manager.h"',
                '#include "base/network/api/sync_api.h"')
        t.write("gui/kit/app_bar.cpp", '#include "gui/navigation/navigator.h"',
                '#include "base/sync/sync_state.h"', '#include "gui/theme/app_theme.h"')
        t.write("gui/shell/main_window.cpp", '#include "gui/lock/lock_page.h"')
        t.write("app/main.cpp", '#include "gui/shell/main_window.h"',
                '#include "base/startup/app_startup.h"')
        t.write("base/intl/s.h.in", "#include <QString>")
        self.assertEqual(t.problems(), [])

    def test_every_include_against_the_order_is_listed_with_file_and_line(self):
        t = self.tree
        t.write("base/utils/package_utils.cpp", '#include "base/utils/package_utils.h"',
                "", '#include "base/account/account_manager.h"')
        t.write("base/records/login_record.cpp", '#  include "base/config/configs.h"')
        t.write("base/database/user_budget_dao.cpp", "#include <base/book/book_manager.h>")
        t.write("gui/navigation/base_page.cpp", '#include "gui/kit/app_bar.h"')
        self.assertEqual(t.problems(), [
            "base/database/user_budget_dao.cpp:1: src/base/database includes src/base/book, "
            "which lies above it (base/book/book_manager.h)",
            "base/records/login_record.cpp:1: src/base/records includes src/base/config, "
            "which lies above it (base/config/configs.h)",
            "base/utils/package_utils.cpp:3: src/base/utils includes src/base/account, "
            "which lies above it (base/account/account_manager.h)",
            "gui/navigation/base_page.cpp:1: src/gui/navigation includes src/gui/kit, "
            "which lies above it (gui/kit/app_bar.h)",
        ])

    def test_base_never_includes_gui(self):
        t = self.tree
        t.write("base/sync/sync_state.h", '#include "gui/theme/app_theme.h"')
        problems = t.problems()
        self.assertEqual(len(problems), 1)
        self.assertTrue(problems[0].startswith(
            "base/sync/sync_state.h:1: src/base never includes src/gui"), problems[0])

    def test_folders_of_one_level_do_not_include_one_another(self):
        t = self.tree
        t.write("base/crash/catcher.cpp", '#include "base/image/image_file_process.h"')
        problems = t.problems()
        self.assertEqual(len(problems), 1)
        self.assertIn("src/base/crash includes src/base/image, which lies on its own level",
                      problems[0])

    def test_a_folder_in_no_list_must_be_added(self):
        t = self.tree
        t.write("base/newfeature/thing.cpp", '#include "base/utils/clock.h"')
        t.write("gui/kit/x.cpp", '#include "gui/newpages/page.h"')
        t.write("base/loose.h", "#pragma once")
        self.assertEqual(t.problems(), [
            "base/loose.h:1: a file of src/base belongs in one of its folders",
            "base/newfeature/thing.cpp:1: src/base/newfeature is in no list of "
            "scripts/check_layers.py: add it to BASE_ORDER",
            "gui/kit/x.cpp:1: src/gui/newpages is in no list of scripts/check_layers.py: "
            "add it to GUI_ORDER",
        ])

    def test_a_known_exception_passes_only_while_it_is_needed(self):
        t = self.tree
        exception = ("gui/theme/app_theme.cpp", "gui/kit/app_bar.h")
        t.write("gui/theme/app_theme.cpp", '#include "gui/kit/app_bar.h"',
                '#include "gui/kit/buttons.h"')
        problems = t.problems([exception])
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("gui/theme/app_theme.cpp:2:", problems[0])

        t.write("gui/theme/app_theme.cpp", '#include "gui/theme/app_theme.h"')
        self.assertEqual(t.problems([exception]), [
            "gui/theme/app_theme.cpp:1: the known exception for gui/kit/app_bar.h is no longer "
            "needed: remove it from KNOWN_EXCEPTIONS in scripts/check_layers.py",
        ])

    def test_views_never_include_the_database(self):
        t = self.tree
        t.write("gui/bookmanage/choose_book_sheet.cpp", '#include "gui/theme/icons.h"',
                '#include "base/database/book_dao.h"')
        t.write("gui/shell/app_shell.cpp", '#include "base/database/db_provider.h"')
        # The core, the process and the views' other includes of the core stay allowed.
        t.write("base/book/choose_book_presenter.cpp", '#include "base/database/book_dao.h"')
        t.write("base/startup/app_startup.cpp", '#include "base/database/db_provider.h"')
        t.write("app/main.cpp", '#include "base/database/db_provider.h"')
        t.write("gui/tags/select_tag_group_widget.cpp",
                '#include "base/tags/select_tag_group_presenter.h"',
                '#include "base/records/tag_group.h"')
        self.assertEqual(t.problems(), [
            "gui/bookmanage/choose_book_sheet.cpp:2: src/gui never includes src/base/database: "
            "a view reads through its presenter (base/database/book_dao.h)",
            "gui/shell/app_shell.cpp:1: src/gui never includes src/base/database: a view reads "
            "through its presenter (base/database/db_provider.h)",
        ])

    def test_views_outside_the_shell_never_ask_the_managers(self):
        t = self.tree
        t.write("gui/home/side_menus.cpp", "bool in() {",
                "    return AccountManager::accountManager().isLogin(); }",
                "// BookManager::bookManager() in a comment is no call")
        t.write("gui/budget/budget_cards.cpp", "Book b = BookManager::bookManager ().currentBook();")
        t.write("gui/shell/app_shell.cpp", "AccountManager::accountManager().init();")
        t.write("base/book/user_session.cpp", "return BookManager::bookManager().currentBook();")
        self.assertEqual(t.problems(), [
            "gui/budget/budget_cards.cpp:1: a view reads the signed-in user and the current book "
            "from its UserSession, not BookManager::bookManager() (only gui/shell asks the "
            "managers)",
            "gui/home/side_menus.cpp:2: a view reads the signed-in user and the current book "
            "from its UserSession, not AccountManager::accountManager() (only gui/shell asks the "
            "managers)",
        ])

    def test_a_database_exception_passes_only_while_it_is_needed(self):
        t = self.tree
        allowed = ["gui/currency/currency_manage_page.cpp"]
        t.write("gui/currency/currency_manage_page.cpp", '#include "base/database/currency_dao.h"',
                '#include "base/database/database.h"')
        t.write("gui/currency/selected_currency_list_sheet.cpp",
                '#include "base/database/currency_dao.h"')
        self.assertEqual(t.problems(database_exceptions=allowed), [
            "gui/currency/selected_currency_list_sheet.cpp:1: src/gui never includes "
            "src/base/database: a view reads through its presenter (base/database/currency_dao.h)",
        ])

        t.write("gui/currency/currency_manage_page.cpp",
                '#include "base/currency/currency_manage_presenter.h"')
        t.write("gui/currency/selected_currency_list_sheet.cpp", "#pragma once")
        self.assertEqual(t.problems(database_exceptions=allowed), [
            "gui/currency/currency_manage_page.cpp:1: the database exception is no longer "
            "needed: remove it from DATABASE_EXCEPTIONS in scripts/check_layers.py",
        ])

    def test_the_orders_name_each_folder_once(self):
        for order in check_layers.LAYERS.values():
            check_layers.levels(order)  # raises on a folder listed twice
        with self.assertRaises(ValueError):
            check_layers.levels(["utils", ("intl", "utils")])

    def test_the_command_fails_with_the_list_and_passes_on_a_clean_tree(self):
        t = self.tree
        t.write("base/utils/functions.cpp", '#include "base/intl/s.h"')
        script = os.path.join(SCRIPTS, "check_layers.py")
        run = subprocess.run([sys.executable, script, "--src", t.root],
                             capture_output=True, text=True, check=False)
        self.assertEqual(run.returncode, 1)
        self.assertIn("base/utils/functions.cpp:1: src/base/utils includes src/base/intl",
                      run.stdout)
        clean = Tree()
        self.addCleanup(clean.close)
        clean.write("gui/kit/app_bar.cpp", '#include "gui/theme/app_theme.h"')
        for source in check_layers.DATABASE_EXCEPTIONS:  # each still needed in this tree
            clean.write(source, '#include "base/database/database.h"')
        for folder in check_layers.FEATURE_NAME_EXCEPTIONS:
            clean.write("gui/%s/a.h" % folder, "#pragma once")
        breaking = {"TIMER_EXCEPTIONS": "QTimer::singleShot(9, this, f);",
                    "PAYLOAD_EXCEPTIONS": "[](const QVariant &payload) {};",
                    "PAGE_NAME_EXCEPTIONS": 'registerPage(QStringLiteral("A"), f);',
                    "SESSION_EXCEPTIONS": "UserSession::app().asker();",
                    "READER_EXCEPTIONS": "whenDone(reader_.read<T>(f), this, g);",
                    "ACCOUNT_EXCEPTIONS": "AccountManager::accountManager().isLogin();",
                    "SIGN_IN_EXCEPTIONS": "session.signInStore().updateInfo(u);",
                    "EVENT_EXCEPTIONS": 'onEvent(QStringLiteral("a.b"), f);'}
        lines = {}
        for name, line in breaking.items():
            for source in getattr(check_layers, name):
                lines.setdefault(source, []).append(line)
        for source, text in lines.items():
            clean.write(source, *text)
        clean.write("base/records/bill.cpp", '#include "base/utils/clock.h"')
        run = subprocess.run([sys.executable, script, "--src", clean.root],
                             capture_output=True, text=True, check=False)
        self.assertEqual((run.returncode, run.stdout), (0, ""))
        missing = subprocess.run([sys.executable, script, "--src", os.path.join(t.root, "none")],
                                 capture_output=True, text=True, check=False)
        self.assertEqual(missing.returncode, 2)

    def test_delayed_timers_payloads_and_page_names_are_flagged_outside_their_homes(self):
        cases = [
            # (file, line, rules broken)
            ("gui/lock/lock_page.cpp", "QTimer::singleShot(250, this, [] {});", ["timer"]),
            ("gui/lock/lock_page.cpp", "QTimer::singleShot(kDelayMs, this, f);", ["timer"]),
            ("gui/lock/lock_page.cpp", "QTimer::singleShot(0, this, f);", []),
            ("gui/lock/lock_page.cpp", "// QTimer::singleShot(250, this, f);", []),
            ("base/utils/timers.cpp", "QTimer::singleShot(ms, context, fn);", []),
            ("gui/home/home.cpp", "EventBus::eventBus().sendEvent(kEventX, QVariant(v));",
             ["payload"]),
            ("gui/home/home.cpp", "EventBus::eventBus().sendEvent(name(), 3);", ["payload"]),
            ("gui/home/home.cpp", "EventBus::eventBus().sendEvent(kEventBillMainRefreshUi);", []),
            ("gui/home/home.cpp", "QCoreApplication::sendEvent(window, &change);", []),
            ("gui/home/home.cpp", "{ kEventBillAdd, [this](const QVariant &payload) {", ["payload"]),
            ("base/eventbus/typed_events.cpp", "bus.sendEvent(kEventBillAdd, payload);", []),
            ("gui/home/home.cpp", 'PageRegistry::instance().open(QStringLiteral("LoginPage"));',
             ["page"]),
            ("gui/shell/book_pages.cpp", 'PageCatalog::registerPage(QStringLiteral("A"), make);',
             ["page"]),
            ("gui/home/home.cpp", "openPage(LoginArgs {});", []),
            ("base/links/goto_handler.cpp", "PageRegistry::instance().open(QString(name));", []),
        ]
        for source, line, rules in cases:
            with self.subTest(line=line):
                self.assertEqual([rule for rule, _ in check_layers.line_rules(source, line)], rules)

    def test_the_application_session_is_named_only_by_the_shell_and_the_app(self):
        cases = [
            # (file, line, rules broken)
            ("base/tags/tag_list_service.cpp", "const AskedBy a = UserSession::app().asker();",
             ["session"]),
            ("gui/home/home_page.cpp", "UserSession &session = UserSession::app());",
             ["session"]),
            ("gui/home/home_page.cpp", "// the shell passes UserSession::app()", []),
            ("gui/home/home_page.cpp", "const AskedBy a = session_.asker();", []),
            ("gui/shell/book_pages.cpp", "return new ClearBookPage(book, UserSession::app());", []),
            ("app/main.cpp", "setup(UserSession::app());", []),
            ("base/book/user_session.cpp", "UserSession &UserSession::app()", []),
        ]
        for source, line, rules in cases:
            with self.subTest(source=source, line=line):
                self.assertEqual([rule for rule, _ in check_layers.line_rules(source, line)], rules)

    def test_a_reader_read_handed_to_when_done_is_flagged_outside_its_homes(self):
        by_hand = ["whenDone(", "    reader_->read<Read>(std::move(read)), this,", "    show);"]
        held = ["auto task = reader_.read<bool>(probe);", "whenDone(std::move(task), this, f);"]
        cases = [
            # (file, lines, the lines of the problems found)
            ("base/asset/detail_presenter.cpp", by_hand, [1]),
            ("gui/asset/detail_page.cpp", ["int a;"] + held, [2]),
            ("base/asset/detail_presenter.cpp",
             [".readLater = [this] { return reader_.read<Read>(read); },"], []),
            ("base/statistics/stat_presenter.cpp",
             ["auto read = reader_.read<T>(f);", "answer = co_await std::move(read);"], []),
            ("base/asset/detail_presenter.cpp", ["// whenDone(reader_->read<R>(f), this);"], []),
            ("base/database/background_reader.cpp", by_hand, []),
            ("base/exporting/export_presenter.cpp", held, []),
        ]
        for source, lines, found in cases:
            with self.subTest(source=source, lines=lines):
                problems = check_layers.file_rules(source, "\n".join(lines))
                self.assertEqual([number for _, number, _ in problems], found)
                self.assertTrue(all(rule == "reader" for rule, _, _ in problems))
        self.tree.write("base/asset/detail_presenter.cpp", *by_hand)
        self.assertEqual(len(self.tree.problems()), 1)
        self.assertEqual(check_layers.check(
            self.tree.root, [], [], {"reader": ["base/asset/detail_presenter.cpp"]}), [])
        self.assertEqual(check_layers.READER_EXCEPTIONS, [])

    def test_the_core_asks_the_account_manager_only_in_its_owners(self):
        cases = [
            # (file, line, rules broken)
            ("base/sync/data_syncer_v2.cpp", "if (!AccountManager::accountManager().isLogin())",
             ["account"]),
            ("base/tags/tag_manage_presenter.cpp",
             "return AccountManager::accountManager ().signedInUserId();", ["account"]),
            ("base/sync/data_syncer_v2.cpp", "// AccountManager::accountManager() in a comment", []),
            ("base/sync/data_syncer_v2.cpp", "if (!session_.signedIn())", []),
            ("base/account/login_token_refresher.cpp",
             "return AccountManager::accountManager().user();", []),
            ("base/book/user_session.cpp", "AccountManager::accountManager().isLogin();", []),
            ("base/startup/app_startup.cpp", "AccountManager::accountManager().init();", []),
            ("base/network/api/request_user.cpp", "AccountManager::accountManager().token();", []),
            ("base/network/api/abs_request.cpp", "AccountManager::accountManager().onLogout();",
             ["account"]),
            # Views have their own rule; src/app wires the application.
            ("gui/shell/app_shell.cpp", "AccountManager::accountManager().init();", []),
            ("app/main.cpp", "AccountManager::accountManager().init();", []),
        ]
        for source, line, rules in cases:
            with self.subTest(source=source, line=line):
                self.assertEqual([rule for rule, _ in check_layers.line_rules(source, line)], rules)

    def test_the_account_manager_is_taken_from_a_session_only_by_the_sign_in_flows(self):
        cases = [
            # (file, line, rules broken)
            ("base/tags/tag_manage_presenter.cpp", "session_.signInStore().updateInfo(user);",
             ["sign_in"]),
            ("base/home/main_bill_list_state.cpp", "AccountManager &m = session.signInStore ();",
             ["sign_in"]),
            ("gui/settings/settings_page.cpp", "session_.signInStore().onLogout();", ["sign_in"]),
            ("app/main.cpp", "UserSession::app().signInStore().init();", ["sign_in"]),
            ("base/tags/tag_manage_presenter.cpp", "// signInStore() in a comment", []),
            ("base/tags/tag_manage_presenter.cpp", "session_.signOut();", []),
            ("base/user_info/login_completion.cpp", "AccountManager &a = session.signInStore();",
             []),
            ("base/book/user_session.h", "AccountManager &signInStore() const;", []),
            ("base/home/refresh_client_configs.cpp",
             "session.signInStore().updateInfo(answer.user, notify);", []),
        ]
        for source, line, rules in cases:
            with self.subTest(source=source, line=line):
                self.assertEqual([rule for rule, _ in check_layers.line_rules(source, line)], rules)
        t = self.tree
        t.write("base/tags/tag_manage_presenter.cpp", "session_.signInStore().updateInfo(u);")
        self.assertEqual([p.split(": ")[0] for p in t.problems()],
                         ["base/tags/tag_manage_presenter.cpp:1"])
        self.assertEqual(check_layers.check(
            t.root, [], [], {"sign_in": ["base/tags/tag_manage_presenter.cpp"]}), [])
        self.assertEqual(check_layers.SIGN_IN_EXCEPTIONS, [])

    def test_account_balances_are_written_only_by_the_balance_rules(self):
        cases = [
            # (file, text, lines flagged)
            ("base/asset/a_presenter.cpp", "AssetDao(db).insertOrReplace(*stored);", [1]),
            ("base/reimburse/b.cpp", "x();\n    AssetDao(db).update(*result.asset);", [2]),
            ("base/asset/c.cpp", "AssetDao assets(db);\nTransaction tx(assets.database());\n"
             "assets.insertOrReplace(*stored);", [3]),
            ("base/asset/c.cpp", "AssetDao &dao = d;\ndao.updateFields(id,\n"
             '    Json { { "money", 3 } });', [2]),
            ("base/asset/c.cpp",
             'AssetDao dao(db);\ndao.updateFields(id, Json { { "status", 1 } });', []),
            ("base/asset/c.cpp", "AssetDao dao(db);\ndao.savePreviewList(user, fetched, 0);", []),
            ("base/asset/c.cpp", "AssetDao dao(db);\n// dao.insertOrReplace(a);", []),
            ("base/asset/c.cpp", "BillDao bills(db);\nbills.insertOrReplace(bill);", []),
            ("base/cycle/d.cpp", 'db.exec("UPDATE user_asset SET money = 0 WHERE id = 1");', [1]),
            # An AssetCache's store() writes the balances it moved.
            ("base/refund/r.cpp", "AssetCache cache(database);\ncache.addMoney(1, 2);\n"
             "const QList<Asset> stored = cache.store();", [3]),
            ("base/asset/saver.cpp", "qint64 write(AssetCache &c) {\n    c.store(); }", [2]),
            ("base/reimburse/b.cpp", "AssetCache *cache = &c;\ncache->store();", [2]),
            ("base/asset/e.cpp", "const auto s = AssetCache(db).store();", [1]),
            ("base/asset/e.cpp", "AssetCache cache(db);\nlatest_.store(1);\ncache.get(2);", []),
            ("base/asset/e.cpp", "AssetCache cache(db);\n// cache.store();", []),
            ("base/bill/bill_balance_service.cpp", "AssetCache::announce(db, cache.store());\n"
             "AssetCache cache(db);", []),
            ("base/asset/asset_data_helper.cpp", "AssetDao(db_).insertOrReplace(account);", []),
            ("base/asset/asset_data_helper.cpp", "AssetCache cache(db_);\ncache.store();", []),
            ("base/asset/asset_cache.cpp", "if (!dao_.insertOrReplace(asset))", []),
            ("base/database/asset_dao.cpp", 'exec("UPDATE user_asset SET money = ?");', []),
        ]
        for source, text, lines in cases:
            with self.subTest(source=source, text=text):
                self.assertEqual(check_layers.balance_writes(source, text), lines)
        t = self.tree
        t.write("base/asset/a_presenter.cpp", "AssetDao(db).insertOrReplace(*stored);")
        self.assertEqual([p.split(": ")[0] for p in t.problems()],
                         ["base/asset/a_presenter.cpp:1"])
        self.assertEqual(check_layers.BALANCE_EXCEPTIONS, [])

    def test_the_parts_of_a_feature_stand_on_their_own_levels(self):
        t = self.tree
        t.write("gui/bill/list/bill_list_view.cpp", '#include "gui/kit/app_bar.h"')
        t.write("gui/asset/asset_page.cpp", '#include "gui/bill/list/bill_list_view.h"')
        t.write("gui/bill/editor/submit_bill_page.cpp", '#include "gui/asset/asset_row.h"',
                '#include "gui/bill/list/bill_list_view.h"')
        self.assertEqual(t.problems(), [])
        t.write("gui/bill/list/bill_actions.cpp", '#include "gui/bill/editor/submit_bill_page.h"')
        t.write("gui/bill/loose.cpp", "")
        self.assertEqual([p.split(": ", 1)[0] for p in t.problems()],
                         ["gui/bill/loose.cpp:1", "gui/bill/list/bill_actions.cpp:1"])
        self.assertIn("src/gui/bill/editor, which lies above it", t.problems()[1])

    def test_every_view_folder_is_named_after_a_folder_of_the_core(self):
        t = self.tree
        for folder in ("base/sync", "base/bill", "gui/sync", "gui/bill", "gui/kit",
                       "gui/navigation", "gui/shell"):
            t.write(folder + "/a.h", "#pragma once")
        self.assertEqual(check_layers.check_feature_names(t.root, []), [])
        t.write("gui/sync_entry/a.h", "#pragma once")
        t.write("base/kit/a.h", "#pragma once")
        self.assertEqual(
            [p.split(": ", 1)[0] for p in check_layers.check_feature_names(t.root, ["gone"])],
            ["gui/sync_entry:1", "gui/gone:1", "gui/kit:1"])

    def test_events_with_data_are_subscribed_only_through_their_typed_form(self):
        typed = {"kEventBillAdd": "bill.add", "kEventAccountChange": "account.change"}
        cases = [
            # (file, text, lines flagged)
            ("gui/search/search_page.cpp", "onEvent(kEventBillAdd, reload),", [1]),
            ("gui/search/search_page.cpp",
             "x;\nmap.push_back(onEvent(\n    QString(kEventBillAdd), f));", [2]),
            ("base/budget/entry.cpp", "bus.addListener(kEventAccountChange, reread, made);", [1]),
            ("gui/asset/asset_list_page.cpp", 'onEvent(QStringLiteral("grace_period.refresh"), f),',
             [1]),
            ("gui/asset/asset_list_page.cpp", 'bus.addListener("account.change", l);', [1]),
            ("gui/stat/page.cpp", "const std::array<QLatin1String, 2> k { kEventBillAdd,\n"
             "    kEventBillEdit };", [1]),
            ("gui/stat/page.cpp", "EventRecorder e({ kEventBillAdd, QString(kEventBillEdit) });",
             [1]),
            ("gui/search/search_page.cpp", "onEvent(kEventBookSwitch, reload),", []),
            ("gui/search/search_page.cpp", "BillEvents::onAdded(reload),", []),
            ("gui/search/search_page.cpp", "// onEvent(kEventBillAdd, reload) was here", []),
            ("base/eventbus/typed_events.cpp", "return onEvent(QString(kEventBillAdd), r);", []),
        ]
        for source, text, lines in cases:
            with self.subTest(text=text):
                self.assertEqual(
                    [line for line, _ in check_layers.event_rules(source, text, typed)], lines)

    def test_the_events_with_a_typed_form_are_read_from_the_tree(self):
        t = self.tree
        t.write("base/eventbus/event_names.h",
                'inline constexpr QLatin1String kEventBillAdd("bill.add");',
                'inline constexpr QLatin1String kEventBookSwitch("book.switch");')
        t.write("base/eventbus/typed_events.cpp",
                "    return subscribe(kEventBillAdd, added, std::move(handler));")
        t.write("gui/kit/page.cpp", "onEvent(kEventBillAdd, f), onEvent(kEventBookSwitch, g)")
        self.assertEqual(check_layers.typed_events(t.root), {"kEventBillAdd": "bill.add"})
        self.assertEqual([p.split(": ")[0] for p in t.problems()], ["gui/kit/page.cpp:1"])

    def test_rule_exceptions_are_kept_only_while_needed(self):
        t = self.tree
        t.write("gui/lock/lock_page.cpp", "QTimer::singleShot(250, this, f);")
        allowed = {"timer": ["gui/lock/lock_page.cpp", "gui/lock/gone.cpp"]}
        self.assertEqual(check_layers.check(t.root, [], [], allowed), [
            "gui/lock/gone.cpp:1: the exception is no longer needed: remove it from "
            "TIMER_EXCEPTIONS in scripts/check_layers.py"])
        self.assertEqual(check_layers.TIMER_EXCEPTIONS, [])
        self.assertEqual(check_layers.PAYLOAD_EXCEPTIONS, [])
        self.assertEqual(check_layers.PAGE_NAME_EXCEPTIONS, [])
        self.assertEqual(check_layers.ACCOUNT_EXCEPTIONS, [])
        self.assertEqual(check_layers.EVENT_EXCEPTIONS, [])

    def test_every_source_folder_has_its_tests_in_an_area(self):
        with tempfile.TemporaryDirectory() as root:
            def touch(path, text=""):
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as out:
                    out.write(text)
            for folder in ("base/utils", "base/records", "base/cycle", "gui/kit"):
                touch("src/%s/a.cpp" % folder)
            touch("tests/base/utils/clock_test.cpp")
            touch("tests/base/cycle/plan_test.cpp")
            touch("tests/base/records/fixture.h")  # a folder without a test
            touch("tests/base/gone/old_test.cpp")  # mirrors no source folder
            touch("tests/gui/kit/bar_test.cpp")
            touch("tests/CMakeLists.txt", 'set(NELVOX_TEST_AREAS\n  a_tests "base/utils '
                  'base/records"\n  views_tests "gui/*")\n')
            problems = check_layers.check_tests(os.path.join(root, "src"),
                                                os.path.join(root, "tests"))
        self.assertEqual([p.split(":")[0] + " " + p.split(": ", 1)[1].split(" ")[0]
                          for p in problems], [
            "tests/base/records src/base/records",
            "tests/base/gone no",
            "tests/base/cycle in",
            "tests/base/gone in",
        ])


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Tests of scripts/check_texts.py on small source trees made for each case."""

import json
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "scripts")
sys.path.insert(0, SCRIPTS)

import check_texts  # noqa: E402


class CheckTextsTest(unittest.TestCase):
    def problems(self, source, allowed=None):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "gui"))
            with open(os.path.join(root, "gui", "page.cpp"), "w", encoding="utf-8") as out:
                out.write(source)
            return check_texts.check(root, allowed or {})

    def test_a_shown_chinese_literal_is_reported_with_its_line(self):
        for source in (
            'void f()\n{\n    toast(QStringLiteral("上传头像..."));\n}\n',
            'void f()\n{\n    toast(u"上传头像..."_s);\n}\n',
            'void f()\n{\n    toast(QString::fromUtf8(R"x(上传头像...)x"));\n}\n',
        ):
            with self.subTest(source=source):
                problems = self.problems(source)
                self.assertEqual(len(problems), 1)
                self.assertTrue(problems[0].startswith('gui/page.cpp:3: "上传头像..."'))

    def test_full_width_punctuation_alone_counts(self):
        self.assertEqual(len(self.problems('auto a = QStringLiteral("File：");\n')), 1)

    def test_comments_logs_character_literals_and_plain_texts_pass(self):
        source = "\n".join(
            (
                "// 中文注释 \"引号\"",
                "/* 注释 */ int a = 1;",
                'void f() { qCInfo(lcDb).noquote() << "打开数据库 version=" << 1',
                '    << "路径"; }',
                'void g(Log *log) { log->addStep(QStringLiteral("开始上传图片")); }',
                "bool h(QChar c) { return c == u'，'; }",
                'const char *e = "Plain \\"English\\" text";',
            )
        )
        self.assertEqual(self.problems(source), [])

    def test_a_log_call_in_an_earlier_statement_does_not_cover_a_later_one(self):
        source = 'void f() { qDebug() << "x"; toast(QStringLiteral("导入成功！")); }\n'
        self.assertEqual(len(self.problems(source)), 1)

    def test_allowed_texts_pass_and_an_allowance_left_over_is_reported(self):
        source = 'auto a = QStringLiteral("初始账本");\n'
        self.assertEqual(self.problems(source, {"gui/page.cpp": {"初始账本": "data"}}), [])
        problems = self.problems(source, {"gui/page.cpp": {"初始账本": "data", "旧": "data"}})
        self.assertEqual(problems, ['gui/page.cpp: the allowed text "旧" is not there any more'])
        # An allowance is for its own file only.
        self.assertEqual(len(self.problems(source, {"gui/other.cpp": {"初始账本": "x"}})), 2)


class CheckCatalogueTest(unittest.TestCase):
    def problems(self, texts, allowed=None):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "messages.json")
            with open(path, "w", encoding="utf-8") as out:
                json.dump({key: {"en": "x", "zh": zh} for key, zh in texts.items()}, out)
            return check_texts.check_catalogue(path, allowed or {})

    def test_ascii_punctuation_beside_chinese_is_refused(self):
        for zh in (
            "导出结果(",
            "条)",
            "同步错误:",
            "同步错误: ",
            "无法验证?",
            "导入成功!",
            "首期,后续",
            "( 含",
            "文件:small.csv",
        ):
            with self.subTest(zh=zh):
                problems = self.problems({"a_key": zh})
                self.assertEqual(len(problems), 1)
                self.assertTrue(problems[0].startswith("messages.json: a_key: "))

    def test_full_width_forms_and_ascii_in_numbers_times_names_and_placeholders_pass(self):
        texts = {
            "a": "导出结果（1条）",
            "b": "同步错误：",
            "c": "无法验证？确认码错误！",
            "d": "共存下 66,795 元",
            "e": "每天 12:30 提醒",
            "f": "文件 small(1).csv 已保存",
            "g": "%1 (%2)",
            "h": "Sync error: ",
            "i": "",
            "j": "转换中...",
        }
        self.assertEqual(self.problems(texts), [])

    def test_listed_keys_pass_and_a_listing_left_over_is_reported(self):
        texts = {"fixed": "同步错误:", "mended": "同步错误："}
        self.assertEqual(self.problems(texts, {"fixed": "given so"}), [])
        self.assertEqual(
            self.problems(texts, {"fixed": "given so", "mended": "x", "gone": "x"}),
            [
                "messages.json: mended needs no place in ASCII_IN_CHINESE any more",
                "messages.json: gone of ASCII_IN_CHINESE is no key of the catalogue",
            ],
        )

    def test_the_project_catalogue_passes_with_its_list(self):
        catalogue = os.path.join(SCRIPTS, os.pardir, "res", "intl", "messages.json")
        self.assertEqual(check_texts.check_catalogue(catalogue), [])


if __name__ == "__main__":
    unittest.main()

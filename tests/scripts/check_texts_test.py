#!/usr/bin/env python3
"""Tests of scripts/check_texts.py on small source trees made for each case."""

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


if __name__ == "__main__":
    unittest.main()

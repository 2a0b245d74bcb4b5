#!/usr/bin/env python3
"""Checks that src/ holds no Chinese text that the English display would show, and that the
Chinese texts of the message catalogue use Chinese punctuation.

Every text a view shows comes from the message catalogue (res/intl/messages.json), which has an
English and a Chinese form. A string literal in src/ with a CJK character or CJK/full-width
punctuation is therefore either a forgotten catalogue text or data: a log line, a fixed name
the files or peers rely on, a parsing table. Comments and character literals are not read; a
literal inside a logging statement (qDebug, qCInfo, ... or an upload log's addStep) is a log
line. Every other such literal must be listed in ALLOWED under its file with the reason it is
data; an entry of ALLOWED that matches nothing any more is reported too, so the list stays
true.

With --catalogue, the Chinese texts of res/intl/messages.json are read too: an ASCII
parenthesis, colon, comma, question mark or exclamation mark that touches a Chinese character
(blanks between them aside) is refused, since Chinese writes （）：，？！ there. Numbers, times,
file names and placeholders keep their ASCII signs, as they touch no Chinese character
("12:30", "1,000", "%1"). A key whose Chinese text is fixed with ASCII signs is listed in
ASCII_IN_CHINESE with the reason; a listed key whose text no longer needs it is reported.

Exits 0 when every such literal is allowed, 1 after listing each problem as
"path:line: message" (paths relative to src/), 2 on a usage error.
"""

import argparse
import json
import os
import re
import sys

# path relative to src/ -> {literal text: why it stays as it is}
ALLOWED = {
    "base/records/book.h": {
        "初始账本": "the default book's name when no view is at hand, in every language",
    },
    "base/bill/calculate_panel_state.cpp": {
        "。": "a key the Chinese input method types for the decimal point",
    },
    "base/exporting/csv_exporter.cpp": {
        text: "a column or value of the exported file, read back by the import"
        for text in (
            "时间", "分类", "二级分类", "类型", "金额", "币种", "账户1", "账户2", "备注",
            "已报销", "手续费", "优惠券", "记账者", "账单标记", "标签", "账单图片", "关联账单",
            "不计收支&预算", "不计收支", "不计预算", "是",
        )
    },
    "base/calendar/lunar_day.cpp": {
        text: "the Chinese calendar's day names"
        for text in (
            "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
            "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
            "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十",
        )
    },
    "base/settings/change_log.cpp": {
        text: "the version history as published, in its own language"
        for text in (
            "《版本更新介绍》", "《鸿蒙 NEXT 适配完成！》", "《纳沃工作日志 2024.09》",
            "搜索支持筛选资产和标签", "分期、退款、周期记账支持标签", "加快图片上传速度",
            "调整图片上传策略，解决极端情况下因为 DNS 问题导致无法上传", "本周汇总柱状图比例异常",
            "标签数据在部分情况下无法正常加载",
        )
    },
    "base/image/object_store_client.cpp": {
        "上传错误，StorageError:type=%1;code=%2;message=%3": "the upload log's error line",
        "上传错误，other error: ": "the upload log's error line",
    },
    "gui/settings/settings_page.cpp": {
        "中文（简体）": "a language's choice is named in that language",
    },
    "gui/sync/sync_entry_widget.h": {
        "点击开始同步": "the first synchronisation card's idle text, the same in every language",
    },
}

# message key -> why its Chinese text keeps ASCII punctuation next to Chinese characters
ASCII_IN_CHINESE = {
    "asset_detail_has_installment_prefix": "the account row's installment note is fixed as \"(含 \"",
    "asset_detail_has_installment_suffix": "the account row's installment note is fixed as \" 分期)\"",
    "bill_editor_asset_error": "the toast for another user's account is fixed as \"资产错误!!!\"",
    "clear_book_confirm_msg": "fixed text: it ends with an ASCII colon and a blank before the code",
    "debt_ratio_formula": "a formula: ASCII signs and plain parentheses",
    "network_error_timeout": "the request timeout message is fixed as \"请求失败: 连接超时\"",
    "search_input_hint_tags": "the search hint with tags is fixed as \"输入关键字(分类、备注、金额、标签)\"",
    "sync_error_prefix": "the failed synchronisation's toast is fixed as \"同步错误:\"",
}

HAN = "[\u3400-\u9fff\uf900-\ufaff]"
ASCII_BESIDE_HAN = re.compile(f"(?<={HAN})[ ]*[():,?!]|[():,?!](?=[ ]*{HAN})")

SOURCE_ENDINGS = (".cpp", ".h", ".h.in")
CJK = re.compile("[\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef]")
LOGGING = re.compile(
    r"\b(?:qDebug|qInfo|qWarning|qCritical|qCDebug|qCInfo|qCWarning|qCCritical)\s*\("
    r"|(?:->|\.)addStep\s*\("
)
STRING_PREFIX = re.compile(r"(?:u8|u|U|L)?R?$")


def literals(text):
    """Yields (line, statement start, literal start, text) for each string literal outside comments."""
    i = 0
    n = len(text)
    statement = 0
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif c in ";{}":
            statement = i + 1
            i += 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            prefix = re.search(r"[A-Za-z0-9_]*$", text[max(0, i - 3) : i]).group(0)
            line = text.count("\n", 0, i) + 1
            if prefix.endswith("R") and STRING_PREFIX.match(prefix):
                close = text.index("(", i)
                delimiter = ")" + text[i + 1 : close] + '"'
                end = text.index(delimiter, close)
                yield line, statement, i, text[close + 1 : end]
                i = end + len(delimiter)
                continue
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            yield line, statement, i, text[i + 1 : j]
            i = j + 1
        else:
            i += 1


def check(src, allowed=None):
    """Returns the problems under `src` as "path:line: message" lines."""
    allowed = ALLOWED if allowed is None else allowed
    problems = []
    used = set()
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for line, statement, start, literal in literals(text):
                if not CJK.search(literal):
                    continue
                if LOGGING.search(text, statement, start):
                    continue
                if literal in allowed.get(rel, {}):
                    used.add((rel, literal))
                    continue
                problems.append(
                    f'{rel}:{line}: "{literal}" is shown as it is in every language: '
                    "take it from res/intl/messages.json, or list it in ALLOWED with its reason"
                )
    for rel, texts in sorted(allowed.items()):
        for literal in texts:
            if (rel, literal) not in used:
                problems.append(f'{rel}: the allowed text "{literal}" is not there any more')
    return problems


def check_catalogue(path, allowed=None):
    """Returns the problems of the Chinese texts in the catalogue at `path` as "path: message"."""
    allowed = ASCII_IN_CHINESE if allowed is None else allowed
    with open(path, encoding="utf-8") as f:
        catalogue = json.load(f)
    name = os.path.basename(path)
    problems = []
    for key, texts in catalogue.items():
        chinese = texts.get("zh") or ""
        found = ASCII_BESIDE_HAN.search(chinese)
        if found and key not in allowed:
            problems.append(
                f'{name}: {key}: "{chinese}" has the ASCII "{found.group(0).strip()}" beside a '
                "Chinese character: write （）：，？！ in Chinese, or list the key in ASCII_IN_CHINESE "
                "with its reason"
            )
        elif not found and key in allowed:
            problems.append(f"{name}: {key} needs no place in ASCII_IN_CHINESE any more")
    for key in sorted(set(allowed) - set(catalogue)):
        problems.append(f"{name}: {key} of ASCII_IN_CHINESE is no key of the catalogue")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", required=True, help="the src/ folder")
    parser.add_argument("--catalogue", help="the message catalogue (res/intl/messages.json)")
    args = parser.parse_args()
    if not os.path.isdir(args.src):
        parser.error(f"no folder {args.src}")
    if args.catalogue and not os.path.isfile(args.catalogue):
        parser.error(f"no file {args.catalogue}")
    problems = check(args.src)
    if args.catalogue:
        problems += check_catalogue(args.catalogue)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""CSV files for the import reader of the local service, written with Python's csv module, and
the bills the reader must find in them, worked out with datetime and zoneinfo: the reference of
csv_import_reference_test.cpp.

    csv_import_reference.py ZONE FOLDER

Writes the files into FOLDER and one line per expected bill:

    bill FILE INDEX TYPE MONEY TIME [REMARK, CATEGORY]

MONEY as Python's repr of the amount, TIME the epoch second of the row's local time in ZONE (an
hour that a change skips read with the offset before it, a repeated hour as its first time),
the remark and the category name as a JSON list. The files:

    export.csv   as the application's own export writes one: byte-order mark, the eighteen
                 Chinese headers, CRLF rows, minimal quoting, a leading apostrophe before a text
                 that begins with "=", "+", "-", "@", a tab or a CR; the type column names the
                 type (English or Chinese title), the amount is its value; the category is the
                 second-level one, else the first; only expenses and incomes keep one
    plain.csv    "date,amount,remark" with every field quoted and LF rows: an amount with a
                 minus sign (ASCII, U+2212, U+FF0D) or in brackets is an expense of its value,
                 any other an income; thousands grouped with ",", currency signs and codes
    bare.csv     the same columns in the csv module's default dialect: minimal quoting, CRLF
                 rows, no byte-order mark (with CR rows the module would leave a line feed
                 inside a field bare, which no reader, its own included, can tell from a row's
                 end)
The remark comes back as written (line breaks and blanks kept, the apostrophe dropped).
"""

import csv
import json
import os
import sys
from datetime import datetime
from decimal import Decimal
from zoneinfo import ZoneInfo

HEADER = ["ID", "时间", "分类", "二级分类", "类型", "金额", "币种", "账户1", "账户2", "备注",
          "已报销", "手续费", "优惠券", "记账者", "账单标记", "标签", "账单图片", "关联账单"]
REMARKS = ["", "plain", "a,b", 'say "hi"', '"', "line1\nline2", "two\r\nlines", "=1+1",
           "+86 100", "-taxi", "@home", "\tx", "  ", " spaced ", "a-b", "午餐，咖啡",
           "中文\"引号\",逗号", "=HYPERLINK(\"https://x.example\")", "emoji 🍜", "'quoted", ","]
CATEGORIES = ["餐饮", "Food, drinks", 'Say "hi"', " padded ", "=SUM(1)", "-minus", "交通 出行", ""]
TYPES = [(0, "Expense"), (1, "收入"), (2, "Transfer"), (3, "还款"), (5, "Reimb."), (0, "支出"),
         (1, "Income"), (20, "退款"), (9, "Debt - Repayment"), (21, "报销记录"), (6, "债务-借入")]
AMOUNTS = [0.01, 0.1, 12.0, 12.5, 19.99, 1234567.89, 99999999999.99, 0.30000000000000004, 2.675,
           100.0, 5e-05]
# (written amount, negative, value)
SIGNED = [("-12.50", True, 12.5), ("12.50", False, 12.5), ("1,234.50", False, 1234.5),
          ("-1,234,567.89", True, 1234567.89), ("¥12", False, 12.0), ("-¥1,234.50", True, 1234.5),
          ("¥-12", True, 12.0), ("12 元", False, 12.0), ("CNY 12", False, 12.0),
          ("(12.00)", True, 12.0), ("\u221212", True, 12.0), ("\uff0d7.5", True, 7.5),
          ("+3", False, 3.0), ("-0", True, 0.0), (".5", False, 0.5), ("0.07", False, 0.07),
          ("$ 99.99", False, 99.99), ("'-5", True, 5.0)]
# (local wall time as written, the form it is written in)
TIMES = [(datetime(2024, 3, 5, 9, 7, 2), "%Y-%m-%d %H:%M:%S"),
         (datetime(2024, 3, 31, 2, 30), "%Y-%m-%d %H:%M"),
         (datetime(2024, 10, 27, 2, 30), "%Y-%m-%d %H:%M:%S"),
         (datetime(2024, 12, 31, 23, 59, 59), "%Y/%m/%d %H:%M:%S"),
         (datetime(2025, 1, 1), "%Y-%m-%d"),
         (datetime(2024, 2, 29, 12, 0), "%Y/%m/%d %H:%M"),
         (datetime(2024, 4, 6, 23, 30), "%Y/%m/%d"),
         (datetime(2024, 10, 6, 2, 15, 9), "%Y-%m-%d %H:%M:%S")]


def amount(value):
    """An amount as the export writes it: the shortest decimal, in plain digits."""
    text = format(Decimal(repr(value)), "f")
    return text if "." in text else text + ".0"


def neutral(text):
    return "'" + text if text and text[0] in "=+-@\t\r" else text


def epoch(zone, wall):
    return int(wall.replace(tzinfo=zone).timestamp())


def day_of(wall, form):
    """The wall time as the written form keeps it."""
    return datetime.strptime(wall.strftime(form), form)


def write(folder, name, rows, **dialect):
    with open(os.path.join(folder, name), "w", encoding="utf-8-sig" if name == "export.csv"
              else "utf-8", newline="") as f:
        csv.writer(f, **dialect).writerows(rows)


def main():
    zone = ZoneInfo(sys.argv[1])
    folder = sys.argv[2]
    expected = []

    rows = [HEADER]
    for i in range(2 * len(REMARKS)):
        wall, form = TIMES[i % len(TIMES)]
        bill_type, title = TYPES[i % len(TYPES)]
        money = AMOUNTS[i % len(AMOUNTS)]
        parent = CATEGORIES[(i + 2) % len(CATEGORIES)]
        own = CATEGORIES[i % len(CATEGORIES)] if i % 3 else ""
        remark = REMARKS[i % len(REMARKS)]
        rows.append(["nx%d" % (i + 1), wall.strftime(form), neutral(parent), neutral(own),
                     title, amount(money), "CNY", "", "", neutral(remark), "", "", "", "Me", "", "",
                     "", ""])
        category = own.strip() or parent.strip()
        if bill_type not in (0, 1):
            category = ""
        expected.append(("export.csv", i, bill_type, money, epoch(zone, day_of(wall, form)),
                         remark, category))
    write(folder, "export.csv", rows, lineterminator="\r\n")

    for name, dialect in (("plain.csv", {"quoting": csv.QUOTE_ALL, "lineterminator": "\n"}),
                          ("bare.csv", {})):
        rows = [["date", "amount", "remark"]]
        for i in range(len(SIGNED) + 5):
            wall, form = TIMES[(i + 3) % len(TIMES)]
            written, negative, value = SIGNED[i % len(SIGNED)]
            remark = REMARKS[(i + 5) % len(REMARKS)]
            rows.append([wall.strftime(form), written, remark])
            expected.append((name, i, 0 if negative else 1, value,
                             epoch(zone, day_of(wall, form)), remark, ""))
        write(folder, name, rows, **dialect)

    for name, index, bill_type, money, time, remark, category in expected:
        print("bill %s %d %d %r %d %s" % (name, index, bill_type, money, time,
                                          json.dumps([remark, category])))


if __name__ == "__main__":
    main()

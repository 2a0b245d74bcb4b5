#!/usr/bin/env python3
"""Bills with awkward cells for the CSV export, and the check of the file written from them with
Python's csv module, datetime, zoneinfo and decimal: the reference of csv_reference_test.cpp.

    csv_reference.py cases
        One bill per line as a JSON object: id, time (epoch seconds), type, money, remark,
        fromact, targetact, category and parent (names, null for none), username, userid,
        tags (names), images (keys), currency (source code, null for no currency record), and
        the extra data (null for none): fee (the fee-or-coupon value), flag, reimbursed,
        bxsid, refundsid.

    csv_reference.py check FILE ZONE LANGUAGE CHINA
        Reads FILE, written from those bills in order in the time zone ZONE, the display
        language LANGUAGE ("en" or "zh") and CHINA ("1" when the locale's country is China),
        for the signed-in user "me" named "Me", base currency CNY, image host
        https://img.example/. Writes "ok N" for the N bill rows found as expected, else one line
        per fault ("row R column C: expected X got Y", texts as JSON).

The file is UTF-8 with a byte-order mark, fields separated by "," and rows by CRLF, no line end
after the last row, a field quoted exactly when it holds ",", '"', CR or LF (its quotes doubled):
what csv.writer writes with lineterminator "\\r\\n" and minimal quoting. The cells:

    ID            "nx" and the id
    time          local "YYYY-MM-DD HH:MM:SS"
    category      with a parent: the parent's name, then the category's name or "Other";
                  without: the category's name or "Other", then empty
    type          the type's title in the display language ("Other" for any other type)
    amount        the shortest decimal that reads back to the same double, in plain digits,
                  ".0" after a whole amount
    currency      the currency record's source code when it has one, else CNY
    accounts, remark
    reimbursed    "是" for a reimbursed type 5
    fee, coupon   the fee-or-coupon value as an amount when above 0, its negation when below
    recorder      the stored user name, else "Me" for a bill of "me", else empty
    flag          bits 1 and 2: "不计收支&预算" / "不计收支" / "不计预算" in China, else
                  "nc&nb" / "nc" / "nb"
    tags          the names joined by "#"
    images        full-size addresses joined by ",": an "http" key as it is, else host + key +
                  "!huge" for a key ending in "_hg", "!webporigin" for the others
    source        "nx" and the reimbursement source when above 0, else the refund source,
                  else empty

A text cell (every cell but ID, time, amounts, reimbursed and source) that begins with "=", "+",
"-", "@", a tab or a CR is written with a leading apostrophe, so spreadsheets take it as text.
"""

import csv
import io
import json
import sys
from datetime import datetime
from decimal import Decimal
from zoneinfo import ZoneInfo

HEADER = ["ID", "时间", "分类", "二级分类", "类型", "金额", "币种", "账户1", "账户2", "备注",
          "已报销", "手续费", "优惠券", "记账者", "账单标记", "标签", "账单图片", "关联账单"]

TITLES = {
    "en": {0: "Expense", 1: "Income", 2: "Transfer", 3: "Repayment",
           4: "Debt - Receive Payment", 5: "Reimb.", 6: "Debt - Borrow", 7: "Debt - Lend",
           9: "Debt - Repayment", 10: "Debt - Interest Expense", 11: "Debt - Interest Income",
           20: "Refund", 21: "Reimb. record"},
    "zh": {0: "支出", 1: "收入", 2: "转账", 3: "还款", 4: "债务-收款", 5: "报销", 6: "债务-借入",
           7: "债务-借出", 9: "债务-还款", 10: "债务-利息支出", 11: "债务-利息收入", 20: "退款",
           21: "报销记录"},
}
OTHER = {"en": "Other", "zh": "其它"}

TEXTS = ["", "plain", "a,b", 'say "hi"', '"', "line1\nline2", "cr\rlf\r\nend", "=1+1",
         "+86 100", "-taxi", "@home", "\tx", "  ", " spaced ", "a-b", "午餐，咖啡", "中文\"引号\",逗号",
         "=HYPERLINK(\"https://x.example\")", "emoji 🍜", "'quoted", ",", "\n", "tab\tinside",
         "早餐 breakfast; 12.5元", "#hash#", "\r"]
AMOUNTS = [0.01, 0.1, 0.1 + 0.2, 1.05, 12.0, 12.5, 19.99, 100.0, 0.07, 1234567.89,
           99999999999.99, 12345678901234.56, 1e16, 123456789012345678.0, 0.000001, -12.5,
           -0.01, 5e20, 3.14159, 2.675]
FEES = [0, 2, -3.5, 0.01, -0.07, 1234.5, 0.1 + 0.2, -100.0]
TYPES = [0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 20, 21, 8, 22]
TIMES = [1709600822, 0, 1711846799, 1711846800, 1729989000, 1729992600, 1735689599,
         1735689600, 1709164800, 4102444799, 951782400]
IMAGES = [[], ["k1"], ["big_hg"], ["https://x.example/a.png", "k2"], ["http-key"]]


def cases():
    for i in range(3 * len(TEXTS)):
        t = lambda k: TEXTS[(i + k) % len(TEXTS)]
        has_extra = i % 5 != 4
        yield {
            "id": 1000 + i * 7919,
            "time": TIMES[i % len(TIMES)],
            "type": TYPES[i % len(TYPES)],
            "money": AMOUNTS[i % len(AMOUNTS)],
            "remark": t(0),
            "fromact": t(3),
            "targetact": t(7),
            "category": None if i % 6 == 1 else t(5),
            "parent": t(9) if i % 3 == 2 else None,
            "username": t(11) if i % 4 == 0 else "",
            "userid": "me" if i % 3 != 1 else "other",
            "tags": [t(13), t(2)][: i % 3],
            "images": IMAGES[i % len(IMAGES)],
            "currency": [None, "USD", "", t(4)][i % 4],
            "extra": {
                "fee": FEES[i % len(FEES)],
                "flag": i % 4,
                "reimbursed": i % 2,
                "bxsid": [0, 12345, -1, 77][i % 4],
                "refundsid": [0, 0, 678, 99][(i // 2) % 4],
            } if has_extra else None,
        }


def amount(value):
    text = format(Decimal(repr(value)), "f")
    return text if "." in text else text + ".0"


def text_cell(value):
    return "'" + value if value and value[0] in "=+-@\t\r" else value


def expected_row(bill, zone, language, china):
    extra = bill["extra"] or {}
    own = bill["category"] or OTHER[language]
    if bill["parent"] is not None:
        first, second = bill["parent"], own
    else:
        first, second = own, ""
    fee = extra.get("fee", 0)
    flag = extra.get("flag", 0)
    flags = {3: ("不计收支&预算", "nc&nb"), 1: ("不计收支", "nc"), 2: ("不计预算", "nb")}
    flag_text = flags[flag][0 if china else 1] if flag in flags else ""
    recorder = bill["username"] or ("Me" if bill["userid"] == "me" else "")
    images = []
    for key in bill["images"]:
        if key.startswith("http"):
            images.append(key)
        else:
            images.append("https://img.example/" + key + ("!huge" if key.endswith("_hg")
                                                           else "!webporigin"))
    source = ""
    if extra.get("bxsid", 0) > 0:
        source = "nx%d" % extra["bxsid"]
    elif extra.get("refundsid", 0) > 0:
        source = "nx%d" % extra["refundsid"]
    local = datetime.fromtimestamp(bill["time"], zone)
    texts = [first, second, TITLES[language].get(bill["type"], OTHER[language]),
             bill["currency"] or "CNY", bill["fromact"], bill["targetact"], bill["remark"],
             recorder, flag_text, "#".join(bill["tags"]), ",".join(images)]
    texts = [text_cell(cell) for cell in texts]
    return ["nx%d" % bill["id"], local.strftime("%Y-%m-%d %H:%M:%S")] + texts[:3] + [
        amount(bill["money"])] + texts[3:7] + [
        "是" if bill["type"] == 5 and extra.get("reimbursed") else "",
        amount(fee) if fee > 0 else "", amount(-fee) if fee < 0 else ""] + texts[7:] + [source]


def check(path, zone, language, china):
    faults = []
    raw = open(path, "rb").read()
    if not raw.startswith(b"\xef\xbb\xbf"):
        faults.append("framing: no byte-order mark")
    text = raw[3:].decode("utf-8")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    bills = list(cases())
    expected = [HEADER] + [expected_row(b, zone, language, china) for b in bills]
    if len(rows) != len(expected):
        faults.append("framing: %d rows, expected %d" % (len(rows), len(expected)))
    ok = 0
    for r, (got, want) in enumerate(zip(rows, expected)):
        if len(got) != len(want):
            faults.append("row %d: %d cells %s" % (r, len(got), json.dumps(got)))
            continue
        bad = [c for c in range(len(want)) if got[c] != want[c]]
        for c in bad:
            faults.append("row %d column %d: expected %s got %s" % (
                r, c + 1, json.dumps(want[c], ensure_ascii=False),
                json.dumps(got[c], ensure_ascii=False)))
        if r > 0 and not bad:
            ok += 1
    # The bytes: what csv.writer makes of the expected cells, without a final line end.
    out = io.StringIO(newline="")
    csv.writer(out, lineterminator="\r\n").writerows(expected)
    if out.getvalue()[:-2] != text:
        faults.append("framing: the bytes differ from minimal quoting with CRLF rows")
    for fault in faults:
        print(fault)
    print("ok %d" % ok)


def main():
    if sys.argv[1] == "cases":
        for bill in cases():
            print(json.dumps(bill))
    else:
        check(sys.argv[2], ZoneInfo(sys.argv[3]), sys.argv[4], sys.argv[5] == "1")


if __name__ == "__main__":
    main()

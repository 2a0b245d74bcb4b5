#pragma once

#include <QString>
#include <QStringList>

// Joining texts of the catalogue with numbers and names so that each language reads as itself.

// `parts` joined with one blank between two parts, unless one side already brings a blank, a
// part is empty, or the next part opens with a comma or a full stop (",", "，", "、", ".", "。"):
// "Principal Deducted in First Installment 416.74, and then ...", "首期扣除本金 416.74，后续...".
QString joinWords(const QStringList &parts);

// `text` followed by `inner` in parentheses: "Export Result (3 txns)" in English, where a word
// never touches its bracket, and "导出结果（3条）" in Chinese, whose brackets are full width where
// a Chinese character stands beside them ("CNY(¥)" keeps the plain ones). An empty
// `text` gives "(inner)".
QString withParentheses(const QString &text, const QString &inner);

// The entries of a short list inside one text (days, names): "1, 15, End of Month" in English,
// "1，15，月末" in Chinese (the full-width comma).
QString joinList(const QStringList &items);

#pragma once

#include "base/records/repeat_task.h"

#include <QRgb>
#include <QString>

#include <optional>

// What the card of one repeat task shows, in the display language.
struct RepeatTaskCard
{
    enum class FeeKind { None, Fee, Coupon };

    QString title; // "Expense-Food"; the type's name without a category
    QString remark; // empty: no remark line
    QString statusText;
    QRgb statusColor = 0;
    // The amount with the fee or coupon included; with `feeKind` not None, `feeText` is
    // "(Fee 1.00)" or "(Coupon 5.00)".
    QString amount;
    FeeKind feeKind = FeeKind::None;
    QString feeText;
    QString count; // the runs so far
    QString schedule; // the rule and the end: "Monthly(1,15)  Never End"
    // "Will execute again on 2024-06-01(Sat)" while running; "Do Not Run Anymore" once completed
    // or failed, and for a running task whose end has come (its count of runs made, or its end
    // date before the next run day); none while suspended.
    std::optional<QString> runLine;

    static RepeatTaskCard of(const RepeatTask &task);

    // The badge of a status: running green, suspended orange, completed grey, error (and any
    // unknown value, shown as "--") red.
    static QString statusTextOf(std::optional<int> status);
    static QRgb statusColorOf(std::optional<int> status);
    // The run line of a running task: the predicted day with its weekday, "Do Not Run Anymore"
    // when its end comes before that day, or "Not Supported".
    static QString nextRunText(const RepeatTask &task);
};

// The header of a task's bills: "Bill Records(3 txns)", "账单记录(3条)".
QString repeatTaskBillsTitle(int count);

#pragma once

#include "base/records/installment.h"

#include <QRgb>
#include <QString>

#include <optional>

// What the list's card of one installment plan shows, in the display language.
struct InstallmentCard
{
    QString title; // "Digital-Phone" with a category, else the plan's name
    QString asset; // the card's name
    QString statusText;
    QRgb statusColor = 0;
    QString leftMoney; // remaining principal
    QString leftFee; // remaining interest
    QString leftPay; // their sum
    QString startLine; // "Start Date 2024-01-31"
    // "Next Execution Date 2024-06-30" while running (status 1) and a period is still to come;
    // none otherwise.
    std::optional<QString> nextLine;
    QString counter; // "3/12"
    // The note under the card: "Not Included in Credit Card Debt" when the plan does not count
    // into the card's debt, else "Interest not included in Debt" when its remaining interest
    // (above 0) does not; none otherwise.
    std::optional<QString> note;

    // `nowSeconds`: the current time (the next date is counted from it).
    static InstallmentCard of(const Installment &plan, qint64 nowSeconds);

    // The badge of a status: running green, completed grey, error (and any unknown value, shown
    // as "--") red.
    static QString statusTextOf(int status);
    static QRgb statusColorOf(int status);
    static std::optional<QString> noteOf(const Installment &plan);
};

class Database;

// The currency sign of the plan's card (`assetid`), which the plan's amounts are in: the sign of
// its currency (the base currency's when it names none; "" while one currency); the common sign
// when the card is not stored or cannot be read. `db` null: the application's database.
QString installmentCardSign(const Installment &plan, Database *db = nullptr);

// The plan row of the detail page: its status line, its colour and whether the "3/12" counter
// follows it.
struct InstallmentStatusLine
{
    enum class Tone { Normal, Hint, Error };

    QString text;
    Tone tone = Tone::Normal;
    bool showsCounter = true;

    // Completed and prepaid (the details' "prepay" at least 1): "Has been prepaid at 2024-05-15
    // 10:30" without a counter; completed otherwise: the congratulation; error: the error text;
    // any other status: "Installment completed 3 periods, remaining 9 periods".
    static InstallmentStatusLine of(const Installment &plan);
};

// The header of a plan's recorded bills: "Billing Record(3 txns)", "入账记录(3条)".
QString installmentBillsTitle(int count);

#pragma once

#include "base/records/ibean.h"
#include "base/records/installment_data.h"

#include <QString>

#include <optional>

// An installment plan: a credit-card purchase split into periods whose bills the server makes.
// The remaining `money` (and `fee`, when the details say so) counts against the card.
class Installment : public IBean
{
public:
    std::optional<qint64> dataId;
    QString name;
    QString userid;
    std::optional<qint64> assetid; // the credit card
    std::optional<int> type = 1; // passed through
    std::optional<qint64> startInSec = 0;
    std::optional<qint64> createInSec = 0;
    std::optional<qint64> updateInSec = 0;
    std::optional<int> totalCount = 0;
    std::optional<int> count = 0; // periods already booked
    double totalMoney = 0;
    double totalFee = 0;
    double money = 0; // remaining principal
    double fee = 0; // remaining fee
    int status = 1; // 1 in progress, -1 completed, -3 error
    std::optional<qint64> packId;
    std::optional<InstallmentData> data;
    std::optional<int> inCount = 1; // 1: the remaining amount counts into the card's debt

    static Installment fromJson(const Json &map);
    // Reads a `user_installment` row as `fromJson` does, except that unreadable images in the
    // details are none (logged once per row: parseStoredImages).
    static Installment fromDbJson(const Json &row);
    // Server form: "data" is the details' map.
    Json toJson() const override;
    // Table form: "data" is the details' JSON text ("null" without details).
    Json toDbJson() const override;

    // A new plan: fees spread evenly, the remainder in the first period.
    static Installment newInstance();

    bool isFeeInCount() const;
    // What the plan still adds to its card: 0 unless it counts; the remaining principal, plus
    // the remaining fee when that counts too.
    double getMoneyWithFee() const;

private:
    Json toJsonWithData(bool encodeData) const;
};

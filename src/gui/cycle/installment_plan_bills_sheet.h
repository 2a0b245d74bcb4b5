#pragma once

#include "base/records/bill.h"
#include "base/records/installment.h"
#include "gui/kit/abs_list_sheet.h"

class Database;
class QLabel;

// The billing plan of an installment plan: a header with its principal, interest and total
// repayment, and one row per period with the bill the plan makes then (at most 120 periods; a
// longer plan says so under the title). Periods still ahead are numbered in the accent colour,
// past ones in the hint colour. Amounts are in the card's currency. The sheet only shows; it
// follows no later change of the plan.
class InstallmentPlanBillsSheet : public AbsListSheet<Bill>
{
    Q_OBJECT
public:
    // `db` (null: the application's) holds the plan's card.
    explicit InstallmentPlanBillsSheet(
        Installment plan, Database *db = nullptr, QWidget *parent = nullptr);

    // Opens the sheet for `plan` over `context` (a dialog on the desktop layout).
    static InstallmentPlanBillsSheet *show(
        QWidget *context, const Installment &plan, Database *db = nullptr);

    const Installment &plan() const { return plan_; }
    // The header's parts (tests and screenshots); null before the sheet was built.
    QLabel *limitTip() const { return limitTip_; }
    QList<QLabel *> amountLabels() const { return amounts_; }
    // The row of item `index` as the list draws it (tests).
    ListSheetRow row(int index) const { return rowFor(index); }

    // The row of a period bill: its number in a circle, the bill's title, its date and remark,
    // its tags, and at the right the signed amount in the card's currency (`cardSign`) with the
    // split (principal and interest).
    static ListSheetRow buildPlanBillRow(
        const Bill &bill, int index, bool future, const QString &cardSign);

protected:
    QWidget *buildTitle(const QString &title, const QString &subTitle) override;
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const Bill &item, int index) const override;

private:
    Installment plan_;
    // The sign of the card's currency, which the plan's amounts are in.
    QString cardSign_;
    QLabel *limitTip_ = nullptr;
    QList<QLabel *> amounts_;
};

#pragma once

#include "gui/bill/list/bill_list_model.h"

#include <QAbstractListModel>
#include <QSet>
#include <QString>

#include <vector>

class AbsBillGroup;
class BxManagePresenter;
class UserSession;

// One display row of the reimbursement list.
struct BaoxiaoListRow
{
    enum class Kind : quint8 { Month, Bill, Space };
    Kind kind = Kind::Bill;
    // Month rows.
    const AbsBillGroup *group = nullptr; // owned by the presenter's month list
    QString title;
    QString subtitle; // the count, and for the reimbursed filters the reimbursable total
    QString amount;
    QString amountLabel; // "Reimbursed" or "UnReimb"
    bool collapsed = false;
    bool ticked = false;
    // Bill rows: what the shared bill row paints, `bill.checked` the selection.
    BillListRowData bill;
    qint64 billId = -1;
};

// The rows of the reimbursement list, rebuilt from the presenter's month list, ticked months and
// selection: each month group (check box, title, count, amount) followed by the bills of an
// expanded month, then an empty space of 256 so that the last rows scroll above the action panel.
class BaoxiaoListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kSpaceHeight = 256;

    BaoxiaoListModel(BxManagePresenter &presenter, UserSession &session, QObject *parent = nullptr);

    // Rebuilds every row (a new list, a fold, a filter).
    void rebuild();
    // Refreshes the check boxes only (the selection or the ticked months changed).
    void refreshChecks();

    const BaoxiaoListRow *rowAt(int row) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const BillListModel &billRows() const { return billRows_; }

private:
    BaoxiaoListRow monthRow(const AbsBillGroup &group, bool collapsed) const;

    BxManagePresenter &presenter_;
    BillListModel billRows_;
    std::vector<BaoxiaoListRow> rows_;
};

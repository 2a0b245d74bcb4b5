#pragma once

#include "gui/bill/list/bill_list_model.h"

#include <QListView>

#include <functional>

class BillItemDelegate;

// A list of bills: `BillListModel` painted by `BillItemDelegate`, never a widget per row. A tap
// on a bill row (when the options allow) opens its detail sheet, or the page of a pack of two or
// more reimbursement records; a tap on a header calls `onGroupClicked`. In selection mode (the
// options' `onCheckClicked`) a tap on a row's check box toggles it instead. Rows repaint when a
// thumbnail arrives. The list is reached by Tab (not by a click); the arrows then move its current
// row, outlined, and Return, Enter or Space act on it as a tap does (in selection mode they toggle
// its check box). The outline shows only once the keys were used there: a sheet that gives the
// list the keys as it opens shows none. A list grown to its rows scrolls the area around it to the
// current row.
//
//   auto *list = new BillListView(session, { .row = { .showDate = true } });
//   list->billModel()->setList(rangeBillList);
class BillListView : public QListView
{
    Q_OBJECT
public:
    // `session`: the signed-in user the rows and the detail sheets follow.
    explicit BillListView(
        UserSession &session, BillListViewOptions options = {}, QWidget *parent = nullptr);

    BillListModel *billModel() const { return model_; }
    BillItemDelegate *billDelegate() const { return delegate_; }

    // Replaces what a tap on a bill row does (the detail sheet by default).
    void setOnBillClicked(std::function<void(const Bill &)> handler)
    {
        onBill_ = std::move(handler);
    }
    // A tap on a header: the header's group index (-1 for a free header).
    void setOnGroupClicked(std::function<void(qsizetype)> handler)
    {
        onGroup_ = std::move(handler);
    }
    // The list grows to its rows' height instead of scrolling (lists inside a scrolling sheet).
    void setShrinkWrap(bool on);

    // What a tap on `bill` does by default: a pack of two or more records opens its page, any
    // other bill its detail sheet (with its linked bills, actions as the options say).
    static void openBill(QWidget *context, const Bill &bill, bool editable, UserSession &session);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Whether the current row is outlined: the list holds the keys and the user reached it by
    // Tab or moved in it by a key since (a sheet that gives it the keys as it opens shows none).
    bool showsKeyMark() const { return keyMark_ && hasFocus(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // A tap (`byKey` false: on the check box when the press was there) or a key on a row.
    void activateRow(const QModelIndex &index, bool byKey);
    void updateShrinkWrap();

    UserSession &session_;
    BillListModel *model_;
    BillItemDelegate *delegate_;
    std::function<void(const Bill &)> onBill_;
    std::function<void(qsizetype)> onGroup_;
    bool shrinkWrap_ = false;
    bool keyMark_ = false;
    QPoint pressedAt_; // where the last tap started, in the viewport
};

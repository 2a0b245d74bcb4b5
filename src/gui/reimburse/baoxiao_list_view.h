#pragma once

#include <QListView>

#include <functional>

class BaoxiaoListDelegate;
class BaoxiaoListModel;
struct BaoxiaoListRow;

// The reimbursement list: `BaoxiaoListModel` painted by `BaoxiaoListDelegate`. A tap on a
// month's check box or on a bill's check box, on the rest of a month row or of a bill row, goes
// to the matching handler with the tapped row.
class BaoxiaoListView : public QListView
{
    Q_OBJECT
public:
    struct Handlers
    {
        std::function<void(const BaoxiaoListRow &)> onMonthTick;
        std::function<void(const BaoxiaoListRow &)> onMonthTap;
        std::function<void(const BaoxiaoListRow &)> onBillCheck;
        std::function<void(const BaoxiaoListRow &)> onBillTap;
    };

    BaoxiaoListView(BaoxiaoListModel *model, Handlers handlers, QWidget *parent = nullptr);

    BaoxiaoListModel *listModel() const { return model_; }
    // Taps the row `row` at `point` (in the viewport), as a click there does.
    void tapRow(int row, const QPoint &point);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    BaoxiaoListModel *model_;
    BaoxiaoListDelegate *delegate_;
    Handlers handlers_;
    QPoint pressedAt_;
};

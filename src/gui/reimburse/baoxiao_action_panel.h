#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class BoxiaoFinishSheet;
class Database;
class QVBoxLayout;
class SelectBillNotifier;
class SheetOptionColoredItemWidget;
class UserSession;

// The panel under the reimbursement list while bills are selected: the finish form itself when
// no selected bill has been reimbursed, else two options: "Reimburse Again" (the finish form as
// a sheet; the panel shows nothing while it is open) and "Cancel Reimb." with the reimbursed
// total (a confirmation, then `onCancel`).
class BaoxiaoActionPanel : public QWidget
{
    Q_OBJECT
public:
    BaoxiaoActionPanel(SelectBillNotifier &selection, std::function<void()> onCancel,
        QString userId, UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    // The inline form, or null while the options are shown.
    BoxiaoFinishSheet *inlineForm() const { return form_; }
    SheetOptionColoredItemWidget *againOption() const { return again_; }
    SheetOptionColoredItemWidget *cancelOption() const { return cancel_; }

    void reimburseAgain();
    void confirmCancel();

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void clear();

    SelectBillNotifier &selection_;
    std::function<void()> onCancel_;
    QString userId_;
    UserSession &session_;
    Database *db_;
    QVBoxLayout *layout_;
    BoxiaoFinishSheet *form_ = nullptr;
    SheetOptionColoredItemWidget *again_ = nullptr;
    SheetOptionColoredItemWidget *cancel_ = nullptr;
    bool sheetOpen_ = false;
};

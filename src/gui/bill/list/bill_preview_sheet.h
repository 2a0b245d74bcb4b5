#pragma once

#include "base/bill/bill_actions.h"
#include "base/book/user_session.h"
#include "base/records/bill.h"
#include "gui/navigation/base_page.h"

#include <QList>

#include <optional>

class ActivityIndicator;
class BillListView;
class Database;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The detail sheet of one bill: the title row with the Copy, Refund, Edit and Delete buttons
// (BillActionHandler), a card of labelled rows (amount with its explanations, kind or category,
// owner, source, account, time, tags, images, remark), then the bills linked to it: the source
// of a refund or reimbursement record, or the reimbursement records and refunds of an expense,
// drawn by the bill list's model and delegate. A sheet on narrow windows, a dialog on the
// desktop layout. It closes itself when its source bill or one of its linked bills is deleted.
// It takes the keys when it opens: the Delete key asks to delete as the Delete button does, and
// Return presses an action only once the user has tabbed to it.
class BillPreviewSheet : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database. `session`: the signed-in user the sheet's rows
    // and actions follow.
    BillPreviewSheet(Bill bill, bool showLinkedBills, bool editable, UserSession &session,
        Database *db = nullptr, QWidget *parent = nullptr);

    // Opens the sheet over `context`.
    static void open(QWidget *context, const Bill &bill, bool showLinkedBills, bool editable,
        UserSession &session);

    const Bill &bill() const { return bill_; }
    // The title row's action buttons, in order (tests).
    const QList<QWidget *> &actionViews() const { return actionViews_; }
    // The list of linked bills (null when the sheet has no such section).
    BillListView *linkedList() const { return linked_; }
    // The text of the source section ("Original bill not found") or of a failed linked load.
    QLabel *linkedMessage() const { return linkedMessage_; }
    // The indicator shown in the linked section until its bills are read, which happens after
    // the sheet's first frame (null without such a section).
    ActivityIndicator *linkedLoading() const { return linkedLoading_; }
    // Opens the bill's account (one), the choice of its accounts (several) or nothing.
    void openAccounts();
    // The fade over the right end of the image strip (a bill with more than 5 images), else null.
    QWidget *imageFade() const { return imageFade_; }
    // Where Delete deletes: by default the sheet's database with the signed-in user and the
    // application's push.
    void setDeleteEnv(BillDeleteEnv env) { deleteEnv_ = std::move(env); }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void applyTheme() override;

private:
    QWidget *buildCard();
    void buildLinkedSections(QVBoxLayout *column);
    void loadLinkedBills();
    void onCopy();
    void onRefund();
    void onEdit();
    void onDelete();

    Bill bill_;
    Database *db_;
    UserSession &session_;
    bool showLinkedBills_;
    bool editable_;
    QList<QWidget *> actionViews_;
    BillListView *linked_ = nullptr;
    QLabel *linkedMessage_ = nullptr;
    ActivityIndicator *linkedLoading_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    bool built_ = false;
    QWidget *imageFade_ = nullptr;
    QList<QPushButton *> thumbs_;
    std::optional<BillDeleteEnv> deleteEnv_;
};

#pragma once

#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

class BaoxiaoPackDetailPresenter;
class Bill;
class BillListView;
class Database;
class NXAppBar;
class QLabel;
class QScrollArea;

// The records of one reimbursement pack, opened by a tap on a pack row of a bill list: the
// records on the shared bill rows with their full dates, as one card, then the hint that packs
// fold the records of one reimbursement. Titled "Reimb. records", with "(n)" after it for more
// than 5 records; a tap on the bar scrolls to the top. Reloads when a bill is edited or deleted.
class BaoxiaoPackDetailPage : public BasePage
{
    Q_OBJECT
public:
    // `pack`: the pack bill (type 22). `session`: the signed-in user whose records are listed.
    // `db` null: the application's database.
    BaoxiaoPackDetailPage(
        const Bill &pack, UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);
    ~BaoxiaoPackDetailPage() override;

    BaoxiaoPackDetailPresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    BillListView *listView() const { return list_; }
    QLabel *hintLabel() const { return hint_; }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void showRecords();

    BaoxiaoPackDetailPresenter *presenter_;
    QScrollArea *scroll_;
    BillListView *list_;
    QLabel *hint_;
    NXAppBar *bar_;
};

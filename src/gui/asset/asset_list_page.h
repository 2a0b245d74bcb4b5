#pragma once

#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

class AssetListPresenter;
class GracePeriodPresenter;
class NXAppBar;
class NXRefreshAppBarButton;
class QScrollArea;
class QVBoxLayout;
class Asset;
class Database;

// The accounts tab: the totals card, the asset-analysis card (while the balance sheet is on),
// the debt and loan card, then the accounts grouped by kind with foldable headers (the card group
// with the grace-period entry and the installment row), and a footer. The list is rebuilt from
// the presenter's model on every change; account lists are short, so rows are widgets.
class AssetListPage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database; the user signed in to `session` is read when the
    // page is made.
    explicit AssetListPage(Database *db = nullptr, QWidget *parent = nullptr,
        UserSession &session = UserSession::app());

    AssetListPresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    // The content of the list (cards, headers and rows), for tests.
    QWidget *listContent() const { return content_; }
    void onHideAsset(const Asset &asset);
    // The grace-period list sheet, opened by the entry row of the card group.
    void openGracePeriods();
    // The asset-analysis card's option sheet ("Hide this module", then a confirmation).
    void openBalanceSheetOptions();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void addAccountFlow();
    QWidget *buildTopHeader();
    QWidget *buildBalanceSheetCard();
    QWidget *buildDebtLoanCard();
    QWidget *buildGroupHeader(int index);

    AssetListPresenter *presenter_;
    GracePeriodPresenter *grace_;
    NXAppBar *bar_;
    NXRefreshAppBarButton *refresh_ = nullptr;
    QScrollArea *scroll_;
    Database *db_;
    UserSession *session_;
    QWidget *content_ = nullptr;
};

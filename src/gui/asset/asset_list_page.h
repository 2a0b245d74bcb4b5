#pragma once

#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

#include <QHash>
#include <QString>

class AssetListPresenter;
class EmptyListHintWidget;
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
// Signed out, the page is the kit's empty view with "Please log in first" and "Log In" in place
// of totals of 0.00; it follows sign-ins and sign-outs made while it is open.
class AssetListPage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database; the user signed in to `session` is read when the
    // page is made.
    explicit AssetListPage(UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    AssetListPresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    // The content of the list (cards, headers and rows), for tests.
    QWidget *listContent() const { return content_; }
    // The signed-out view; null while signed in.
    EmptyListHintWidget *signedOutView() const { return signedOut_; }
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
    bool focusNextPrevChild(bool next) override;

private:
    void rebuild();
    // The bar's actions for the sign-in state: refresh and hidden accounts while signed in, add.
    void buildActions();
    // A sign-in or sign-out: the lists are the new user's.
    void followAccount();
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
    // The cards and rows of `content_` by what they show ("top", "group<type>", "asset<id>"...).
    QHash<QString, QWidget *> blocks_;
    Database *db_;
    UserSession &session_;
    QWidget *content_ = nullptr;
    EmptyListHintWidget *signedOut_ = nullptr;
};

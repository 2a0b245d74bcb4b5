#pragma once

#include "base/book/user_session.h"
#include "base/cards/card_manage_presenter.h"
#include "gui/kit/refresh_button.h"
#include "gui/navigation/base_page.h"

#include <QList>
#include <QPointer>

class CardItemWidget;
class CardSortRows;
class CategorySortListView;
class Database;
class EmptyListHintWidget;
class IconButton;
class NXAppBar;
class NXChoiceChip;
class ProcessButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The card wallet, registered as "CardManage": the signed-in user's cards as CardItemWidgets,
// the type bar (chips "All (n)" and one per type, shown once two types are present), the sort
// mode (the cards as rows with drag handles while all cards show; "Save order" once moved), and
// per card the options copy number, copy all, edit and delete. The rules are
// CardManagePresenter's; cards are added and edited in CardSubmitPage. It reloads on
// "card.submit" and when the user signs out.
class CardManage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database.
    explicit CardManage(UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    static QString helpUrl();

    CardManagePresenter *presenter() const { return presenter_; }
    const QList<CardItemWidget *> &cardWidgets() const { return cards_; }
    const QList<NXChoiceChip *> &typeChips() const { return chips_; }
    QWidget *typeBar() const { return typeBar_; }
    QWidget *emptyView() const { return empty_; }
    CategorySortListView *sortList() const { return sortList_; }
    QWidget *saveBar() const { return saveBar_; }
    ProcessButton *saveButton() const { return save_; }
    IconButton *sortButton() const { return sortAction_; }
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }

    // The option dialog of a card (what a tap on it opens).
    void showOptions(const Card &card);
    void confirmDelete(const Card &card);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void rebuild();
    void rebuildCards();
    void rebuildChips();
    void openEditor(std::optional<Card> card);
    void showSortGuide();

    UserSession &session_;
    CardManagePresenter *presenter_;
    NXAppBar *bar_;
    QPointer<NXRefreshAppBarButton> refresh_;
    IconButton *sortAction_;
    IconButton *helpAction_;
    IconButton *addAction_;
    QWidget *typeBar_;
    QHBoxLayout *chipRow_;
    QList<NXChoiceChip *> chips_;
    QStackedWidget *body_;
    QScrollArea *scroll_;
    QWidget *listHost_;
    QVBoxLayout *listLayout_;
    QList<CardItemWidget *> cards_;
    CardSortRows *sortRows_;
    CategorySortListView *sortList_;
    QWidget *empty_;
    QLabel *emptyText_;
    QLabel *emptyGuide_;
    QWidget *saveBar_;
    ProcessButton *save_;
    bool guideScheduled_ = false;
};

#pragma once

#include "gui/navigation/base_page.h"

#include <QHash>
#include <QList>

#include <functional>

class Database;
class FloatingBottomBar;
struct LoadState;
class QAbstractButton;
class QMenu;
class QScrollArea;
class QVBoxLayout;
template<typename T> class StateHolder;
class TipsLines;
class UserSession;

// What the installment and the repeat task lists share: the cards in a scroll area with the
// kind's tips under them, and the bottom bar that floats over the list's lower edge with the sort
// button (shown when the presenter says so) and "+ Add"; it slides away while the list scrolls
// down and back when it scrolls up. The first load runs 250 ms after the page started (it slides
// in first).
class CycleListPage : public BasePage
{
    Q_OBJECT
public:
    QAbstractButton *sortButton() const { return sort_; }
    QAbstractButton *addButton() const { return add_; }
    const QList<QWidget *> &cards() const { return cards_; }
    QScrollArea *scrollArea() const { return scroll_; }
    // The kind's numbered tips under the cards.
    TipsLines *tips() const { return tips_; }
    QWidget *bottomBar() const;
    // Whether the bottom bar is (or is sliding) in view.
    bool bottomBarShown() const;

    // The sort menu over the sort button: a header, then the kind's orders, the current one in
    // the accent colour with its direction.
    virtual QMenu *showSortMenu() = 0;

protected:
    // The kind's parts of the bottom bar.
    struct BottomBarParts
    {
        QString objectName;
        QString sortToolTip; // none when empty
        std::function<void()> onAdd;
    };

    // `session` outlives the page; `db` null: the application's database. `onLoadEnd` runs
    // whenever a load ends, whatever its outcome. The kind adds its tips (`addTips`) and then
    // calls `finishLayout`.
    CycleListPage(
        UserSession &session, Database *db, std::function<void()> onLoadEnd, QWidget *parent);

    // Puts the tips `texts()` gives under the cards (asked again when the language changes); the
    // bottom margin keeps the last one clear of the bottom bar.
    void addTips(std::function<QStringList()> texts);
    // Gives the tips again in the display language; a kind's override calls it.
    void retranslate() override;
    // Ends the list under the tips and builds the bottom bar.
    void finishLayout(const BottomBarParts &parts);
    // A card and the id of what it shows (a task, a plan).
    struct KeyedCard
    {
        qint64 key = -1;
        QWidget *card = nullptr;
    };
    // Shows `cards` in place of the shown ones, and the sort button when `showSort`; the keys
    // stay on the card of the same id.
    void replaceCards(const QList<KeyedCard> &cards, bool showSort);
    // Calls `onLoadEnd` whenever a load of `state` ends; `onLoading` first, on every change.
    void watchLoads(
        StateHolder<LoadState> &state, std::function<void(bool loading)> onLoading = {});
    // Runs `firstLoad` once the page has slid in; `started_` is true from then on.
    void loadAfterSlideIn(std::function<void()> firstLoad);
    void resizeEvent(QResizeEvent *event) override;

    UserSession &session_;
    Database *db_;
    std::function<void()> onLoadEnd_;
    // The page's column: the scroll area (a kind may put its app bar above).
    QVBoxLayout *layout_;
    QScrollArea *scroll_;
    QWidget *content_;
    // The cards, then the kind's tips.
    QVBoxLayout *column_;
    bool started_ = false;

private:
    QVBoxLayout *cardsLayout_;
    QList<QWidget *> cards_;
    QHash<qint64, QWidget *> cardsByKey_; // the shown cards by the id of what they show
    TipsLines *tips_ = nullptr;
    std::function<QStringList()> tipsTexts_;
    QAbstractButton *sort_ = nullptr;
    QAbstractButton *add_ = nullptr;
    FloatingBottomBar *bottom_ = nullptr;
};

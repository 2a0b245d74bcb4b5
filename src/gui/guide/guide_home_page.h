#pragma once

#include "gui/navigation/base_page.h"

#include <QList>

class Database;
class EmptyListHintWidget;
class GuidePresenter;
class NXAppBar;
class QScrollArea;
class QVBoxLayout;
class SearchWidgetInList;

// The help page ("feedback" of the side menu): a search field over the common questions, each
// a card with its answer, its steps as bullet lines and, when it has a link, "View details". A
// tap on a card with a link opens it (an in-app link, or a web address in the browser). Tapping
// the title scrolls to the top; scrolling takes the focus from the search field. A keyword that
// no question matches shows "No data" in place of the cards.
class GuideHomePage : public BasePage
{
public:
    explicit GuideHomePage(Database *db = nullptr, QWidget *parent = nullptr);

    GuidePresenter *presenter() const { return presenter_; }
    SearchWidgetInList *search() const { return search_; }
    // The question cards shown, in order.
    QList<QWidget *> cards() const { return cards_; }
    // "No data", shown in place of the cards when no question is shown.
    EmptyListHintWidget *emptyHint() const { return empty_; }

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void showQuestions();

    GuidePresenter *presenter_;
    NXAppBar *bar_;
    SearchWidgetInList *search_;
    QScrollArea *scroll_;
    QVBoxLayout *list_;
    QList<QWidget *> cards_;
    EmptyListHintWidget *empty_;
};

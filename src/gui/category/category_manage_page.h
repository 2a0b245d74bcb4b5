#pragma once

#include "base/category/base_presenter.h"
#include "base/records/book.h"
#include "gui/navigation/base_page.h"

#include <QPointer>
#include <optional>

class CateManageSinglePage;
class NXAppBar;
class NXButtonCommon;
class NXRefreshAppBarButton;
class SegmentedPageView;
class UserSession;

// The categories of one book: an expense and an income tab (CateManageSinglePage) under a
// segmented switch in the app bar, slid by the switch or swiped; each tab is built when it first
// shows and stays alive. The app bar's refresh button asks the server for the shown tab (it
// spins while either tab refreshes), its help action shows the guide, and "Add Category" at the
// bottom opens the editor for a new first-level category of the shown type.
class CategoryManagePage : public BasePage
{
    Q_OBJECT
public:
    // `initialType`: the tab shown first (0 expense, 1 income). `userId`: the signed-in user's
    // id, empty while nobody is signed in (by default the session's). `db` null: the application's
    // database.
    CategoryManagePage(Book book, UserSession &session, int initialType = 0, Database *db = nullptr,
        std::optional<QString> userId = std::nullopt, QWidget *parent = nullptr);

    const Book &book() const { return book_; }
    // The type of the shown tab.
    int shownType() const;
    // The tab of `type`; null until it was first shown.
    CateManageSinglePage *tab(int type) const;
    SegmentedPageView *tabs() const { return tabs_; }
    NXAppBar *appBar() const { return bar_; }
    NXRefreshAppBarButton *refreshButton() const;
    QWidget *helpButton() const { return help_; }
    NXButtonCommon *addButton() const { return add_; }

    void openGuide();
    void openAddCategory();

protected:
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildTab(int type);
    void startTab(CateManageSinglePage *tab);
    void showRefreshing();
    void placeAddButton();

    Book book_;
    UserSession &session_;
    Database *db_;
    QString userId_;
    SegmentedPageView *tabs_;
    QPointer<NXRefreshAppBarButton> refresh_;
    QWidget *help_;
    NXAppBar *bar_;
    NXButtonCommon *add_;
};

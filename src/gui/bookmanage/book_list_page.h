#pragma once

#include "base/records/book.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/refresh_button.h"
#include "gui/navigation/base_page.h"

#include <QList>
#include <QPointer>

class BookItemWidget;
class BookListPagePresenter;
class Database;
class EmptyListHintWidget;
class NXAppBar;
class NXRefreshIndicator;
class QLabel;
class QScrollArea;
class UserSession;

// The books of the signed-in user as a grid of cover tiles (list type 1, the shown books) or the
// hidden books (type 0), the current book checked. A tap on a tile makes that book current and
// closes the page; a tile's "more" opens the book's detail page. The list of shown books offers,
// while someone is signed in, a refresh, the options (hidden books, the guide to several books,
// the columns on phones) and the add sheet (a new book, a copy of a book, joining a book).
//
// Pulling the grid down, F5 and the bar's refresh button load the list from the server at once
// (past its 12-hour stamp); a failed load with no book to show says why, with "Retry".
//
// Opened by `start` (the home's book entries, the link "open_book", the chooser's "Manage"):
// a dialog on the desktop layout, else a page. Registered as "BookListPage". The rules are
// `BookListPagePresenter`'s; the page watches its holders from its start.
class BookListPage : public BasePage
{
    Q_OBJECT
public:
    // `asDialog`: shown as a dialog, closed by the bar's close icon. `db` null: the
    // application's database.
    explicit BookListPage(UserSession &session, int listType = 1, bool asDialog = false,
        Database *db = nullptr, QWidget *parent = nullptr);
    ~BookListPage() override;

    // Opens the shown books over `context`: a dialog on the desktop layout, else a page.
    static void start(QWidget *context, UserSession &session);

    BookListPagePresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    const QList<BookItemWidget *> &tiles() const { return tiles_; }
    QWidget *hiddenPlaceholder() const { return placeholder_; }
    NXRefreshIndicator *refreshIndicator() const { return indicator_; }
    // Over the grid while a failed load left nothing to show.
    EmptyListHintWidget *emptyView() const { return empty_; }
    int columns() const { return columns_; }

    // The dialogs and sheets of the bar (tests open them as a click does).
    void showOptions();
    void showAddSheet();
    // Chooses the book to copy, then copies it.
    void chooseBookToCopy();
    void copyBook(qint64 bookId);

    QSize sizeHint() const override;

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reload(bool force);
    void showBooks();
    void showEmpty();
    void placeTiles();
    void onTileClicked(const Book &book);
    void openGuide();

    int listType_;
    bool asDialog_;
    Database *db_;
    UserSession &session_;
    BookListPagePresenter *presenter_;
    NXAppBar *bar_;
    QPointer<NXRefreshAppBarButton> refresh_;
    QScrollArea *scroll_;
    NXRefreshIndicator *indicator_;
    EmptyListHintWidget *empty_;
    QWidget *grid_;
    QWidget *placeholder_;
    QLabel *emptyText_;
    QLabel *guideText_;
    QList<BookItemWidget *> tiles_;
    int columns_ = 1;
    double ratio_ = 1;
    LoadingDialogHandle copying_;
};

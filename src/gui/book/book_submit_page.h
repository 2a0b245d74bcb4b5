#pragma once

#include "base/book/book_submit_presenter.h"
#include "base/book/user_session.h"
#include "gui/kit/discard_leave_guard.h"
#include "gui/kit/loading_dialog.h"
#include "gui/navigation/base_page.h"

#include <memory>

class Database;
class MainHeaderWidget;
class NXAppBar;
class OptionEditItem;
class OptionItem;
class ProcessButton;
class QLabel;

// The book editor: a new book (`editBook` null) or an existing one. From the top: the preview
// (the home header card showing the cover alone; a tap opens the cover sheet), the cover row,
// for a new book the type row, the name (at most 24 characters), the display mode, for the
// monthly modes the month start day with its help, and Save.
//
// The edited book is shared with the opener: a save changes that record in place and `saved`
// hands the stored book over too. Work that goes on after the editor has closed (the save, the
// cover upload) reaches it only while it is open; the save itself (storing, the events) still
// completes.
//
// Leaving with a changed name, cover, type or display mode asks whether to discard them.
class BookSubmitPage : public BasePage, public DiscardLeaveGuard
{
    Q_OBJECT
public:
    // `db` null: the application's database.
    BookSubmitPage(std::shared_ptr<Book> editBook, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);
    ~BookSubmitPage() override;

    // Opens the editor: a dialog on the desktop layout, a page elsewhere.
    static BookSubmitPage *show(
        QWidget *context, std::shared_ptr<Book> editBook, UserSession &session);

    BookSubmitPresenter &presenter() { return presenter_; }
    MainHeaderWidget *preview() const { return preview_; }
    OptionItem *typeRow() const { return typeRow_; }
    OptionEditItem *nameItem() const { return name_; }
    OptionItem *modeRow() const { return modeRow_; }
    OptionItem *startDayRow() const { return startDayRow_; }
    ProcessButton *saveButton() const { return save_; }

    void openCoverSheet();
    void openTypeSheet();
    void openModeSheet();
    void openStartDaySheet();
    void openRangeHelp();
    // The own-image road: pick, crop to 1080 x 435, upload, then the preview shows it. Each road
    // has its own busy dialog; the newest choice wins (an upload that answers after a later
    // upload started or a cover was chosen changes nothing).
    void startCustomImage();
    // A cover chosen in the sheet.
    void chooseCover(const QString &cover);
    void save();

    // LeaveGuard
    bool hasUnsavedWork() const override;

Q_SIGNALS:
    // The book was saved (and stored); the editor closes.
    void saved(const Book &book);

protected:
    void onDispose() override;
    void retranslate() override;
    void applyTheme() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void showCover(const QString &cover);

    BookSubmitPresenter presenter_;
    Database *db_;
    UserSession &session_;
    const QString openedBy_; // the user the editor was opened for; it saves for him only
    NXAppBar *bar_;
    MainHeaderWidget *preview_;
    OptionItem *coverRow_;
    OptionItem *typeRow_ = nullptr;
    QLabel *typeValue_ = nullptr;
    OptionEditItem *name_;
    OptionItem *modeRow_;
    QLabel *modeValue_;
    OptionItem *startDayRow_;
    QLabel *startDayValue_;
    ProcessButton *save_;
    LoadingDialogHandle loading_; // the newest road's
    // Counts the cover choices (a cover chosen, an upload started).
    quint64 coverChoice_ = 0;
};

#pragma once

#include "base/records/book.h"
#include "gui/navigation/base_page.h"

#include <QDate>

#include <optional>

class Database;
class NXAppBar;
class OptionItem;
class ProcessButton;
class QLabel;
class UserSession;

// Deletes the bills of one book within a range of whole days, on the server first, then here
// (`BookManageService::clearBook`). Opened from a book's settings page with that book (kept only
// when the user owns it), or without a book from the settings and the link "open_clear": a
// signed-in user then chooses the book first. Guarded by a typed confirmation code.
class ClearBookPage : public BasePage
{
    Q_OBJECT
public:
    explicit ClearBookPage(std::optional<Book> book, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);

    const std::optional<Book> &chosenBook() const { return book_; }
    const std::optional<QDate> &startDate() const { return start_; }
    const std::optional<QDate> &endDate() const { return end_; }
    ProcessButton *startButton() const { return button_; }

    // What choosing in the sheets does (tests call them as a choice does).
    void chooseBook(const Book &book);
    // False, with the toast, when the day lies after the end (before the start).
    bool chooseStart(const QDate &day);
    bool chooseEnd(const QDate &day);
    // "Start Clearing": checks the choices, then asks for the confirmation code.
    void showConfirmDialog();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void openBookSheet();
    void openDateSheet(bool start);
    void startClear();
    void refresh();

    std::optional<Book> book_;
    UserSession &session_;
    // The user the page was opened for: what it changes is his, and is asked for him only.
    QString userId_;
    Database *db_;
    std::optional<QDate> start_;
    std::optional<QDate> end_;
    NXAppBar *bar_;
    OptionItem *bookRow_ = nullptr;
    OptionItem *startRow_;
    OptionItem *endRow_;
    QLabel *bookValue_;
    QLabel *startValue_;
    QLabel *endValue_;
    QLabel *tips_;
    ProcessButton *button_;
};

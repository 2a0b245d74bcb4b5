#pragma once

#include "base/records/book.h"
#include "base/records/book_type.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class Database;
class UserSession;

// The rules of the book editor, without a window: the cover, type and display configuration the
// user chose, the name checks, the object sent to "book/submit" and what a saved book leads to.
//
// The book being edited is shared with the caller (`std::shared_ptr<Book>`): a successful save
// changes that record in place (name, cover, configuration), so the page that opened the editor
// shows the change without reading the book again. Null: a new book.
//
// The configuration is absent for months from day 1. Whenever it becomes absent (the monthly
// mode, day 1, a type without a default range) the start day goes back to 1, so the start-day
// row always shows what will be saved.
class BookSubmitPresenter
{
public:
    static constexpr int kMaxNameLength = 24;
    // An uploaded cover is cropped to 1080 x 435, the header card's proportion.
    static constexpr int kCoverWidth = 1080;
    static constexpr int kCoverHeight = 435;

    // The display modes the mode sheet offers, in its order.
    enum class Mode { Monthly = 0, Annual = 1, AllTime = 2 };
    enum class NameProblem { None, Empty, TooLong };

    explicit BookSubmitPresenter(std::shared_ptr<Book> editBook = nullptr);

    bool isEdit() const { return editBook_ != nullptr; }
    const std::shared_ptr<Book> &editBook() const { return editBook_; }

    // The cover that will be saved: the edited book's when it has one, else the built-in cover.
    const QString &cover() const { return cover_; }
    void setCover(const QString &cover) { cover_ = cover; }

    const std::optional<BookType> &type() const { return type_; }
    // The type (new books only) and the configuration its default range gives; the start day
    // stays unless the configuration becomes absent or names a day of its own.
    void chooseType(const BookType &type);

    const std::optional<BookConfig> &config() const { return config_; }
    int startDay() const { return startDay_; }
    void chooseMode(Mode mode);
    // Day 1 gives no configuration, a day from 2 to 28 the range "m" and the day.
    void chooseStartDay(int day);
    // The start-day row shows only for the monthly modes (no range, or "m" N).
    bool showsStartDay() const;
    // "Monthly", "Annual", "Quarterly" or "All Time" in the display language.
    QString modeText() const;
    // The start day as two digits and the language's day suffix ("05", "05号").
    static QString startDayText(int day);

    // Checks a name after trimming its blanks; the toast of a problem (`book_name_empty`,
    // `book_name_too_long`).
    static NameProblem checkName(const QString &name);
    static QString toastFor(NameProblem problem);

    // The object "v" of "book/submit", members in this order: "name", "cover", "type" (a chosen
    // type only), "bookid" (editing only), "range" (null without a range). The name is trimmed.
    Json payload(const QString &name) const;

    // Whether saving now would send another book than the one the editor opened with: the name
    // (without the blanks around it), the cover, a chosen type or the display configuration
    // differ. False while a save runs.
    bool hasChanges(const QString &name) const;

    bool isSaving() const { return saving_; }
    void setSaving(bool saving) { saving_ = saving; }

    // What a save needs, copied out of the editor so that the save goes on without it.
    struct Submission
    {
        Json payload;
        std::shared_ptr<Book> editBook;
        std::optional<BookConfig> config;
        Database *db = nullptr;
    };
    Submission submission(const QString &name, Database *db = nullptr) const;

    // Posts the book; on success changes the edited record in place, stores the saved book,
    // sends "book_refresh_local" with its visibility and, for the current book, updates it and
    // sends "book.submit" (and "book.rangechanged" when the range changed). The saved book, or
    // none when the service refused (it has shown its message). Sent for `userId`, the user the
    // editor was opened for, with his own sign-in: nothing is sent or stored once he is no longer
    // the one signed in.
    static QCoro::Task<std::optional<Book>> submit(
        Submission submission, UserSession &session, QString userId);

    // The book an editor opened by id edits: the current book, the signed-in user's own initial
    // book (-1) or a stored one; null when it is gone. `db` null: the application's.
    static std::shared_ptr<Book> bookToEdit(qint64 bookId, Database *db = nullptr);

private:
    void setConfig(std::optional<BookConfig> config);

    // The range of the configuration, empty without one.
    QString rangeText() const;

    std::shared_ptr<Book> editBook_;
    QString cover_;
    QString openedCover_;
    QString openedRange_;
    std::optional<BookType> type_;
    std::optional<BookConfig> config_;
    int startDay_ = 1;
    bool saving_ = false;
};

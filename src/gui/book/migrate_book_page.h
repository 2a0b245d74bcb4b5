#pragma once

#include "base/records/book.h"
#include "gui/navigation/base_page.h"

#include <optional>

class Database;
class NXAppBar;
class OptionItem;
class ProcessButton;
class QLabel;
class UserSession;

// Moves every bill of one book (the source) into another (the target) on the server
// (`BookManageService::mergeBook`: local changes pushed first, afterwards only the source's
// synchronised bills deleted here, then a synchronisation brings them under the target).
// Guarded by a typed confirmation code; the same book on both sides is refused when chosen.
class MigrateBookPage : public BasePage
{
    Q_OBJECT
public:
    explicit MigrateBookPage(std::optional<Book> book, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);

    const std::optional<Book> &source() const { return source_; }
    const std::optional<Book> &target() const { return target_; }
    ProcessButton *startButton() const { return button_; }

    // A choice in the source (target) sheet; false, with the toast, for the other row's book.
    bool chooseSource(const Book &book);
    bool chooseTarget(const Book &book);
    // "Start Migration": checks the choices, then asks for the confirmation code.
    void showConfirmDialog();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void openBookSheet(bool source);
    void startMigrate();
    void refresh();

    std::optional<Book> source_;
    std::optional<Book> target_;
    UserSession &session_;
    // The user the page was opened for: what it changes is his, and is asked for him only.
    QString userId_;
    Database *db_;
    NXAppBar *bar_;
    OptionItem *sourceRow_;
    OptionItem *targetRow_;
    QLabel *sourceValue_;
    QLabel *targetValue_;
    QLabel *notes_;
    ProcessButton *button_;
};

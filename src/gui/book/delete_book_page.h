#pragma once

#include "base/records/book.h"
#include "gui/navigation/base_page.h"

class Database;
class NXAppBar;
class OptionItem;
class ProcessButton;
class QLabel;
class UserSession;

// Deletes one book on the server, then forgets it here with its bills and members
// (`BookManageService::deleteBook`). Its "book.delete" closes the settings page below; the
// settings page lets only the owner in and never for the default book. Guarded by a typed
// confirmation code.
class DeleteBookPage : public BasePage
{
    Q_OBJECT
public:
    DeleteBookPage(
        Book book, UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    ProcessButton *deleteButton() const { return button_; }
    // The button: asks for the confirmation code, then deletes.
    void showConfirmDialog();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void startDelete();

    Book book_;
    UserSession &session_;
    // The user the page was opened for: what it changes is his, and is asked for him only.
    QString userId_;
    Database *db_;
    NXAppBar *bar_;
    OptionItem *nameRow_;
    QLabel *alert_;
    ProcessButton *button_;
};

#pragma once

#include "base/records/book_type.h"
#include "gui/kit/abs_list_sheet.h"

#include <functional>

class Database;
class UserSession;

// The book types a new book can take: the stored list at once, the server's when the stored one
// is empty or two hours old. A row shows the type's icon (when it has one), its name and its
// description; a tap hands the type to `onChoose` (the opener closes the sheet). The server's list
// is stored only while the user of `session` who asked is still signed in.
class ChooseBookTypeSheet : public AbsListSheet<BookType>
{
    Q_OBJECT
public:
    ChooseBookTypeSheet(QString title, std::function<void(const BookType &)> onChoose,
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

protected:
    void startLoad() override;
    ListSheetRow buildItem(const BookType &item, int index) const override;
    void onItemTapped(const BookType &item, int index) override;

private:
    std::function<void(const BookType &)> onChoose_;
    UserSession &session_;
    Database *db_;
};

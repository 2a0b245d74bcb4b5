#pragma once

#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

#include <functional>

class BillStatFilterList;
class BookFilter;
class BookMemberFilter;
class Database;
class DateFilter;
class NXAppBar;
class QAbstractButton;
class StatFilterHolders;

// The filter page of phone layouts: "Custom Filters" over the statistics filter column in its
// deferred form, started from the page's filters. Confirm hands the column's period, books and
// members to `onFilters` and closes the page; leaving it any other way applies nothing (the
// column's choices go with it).
class StatFilterPageForMobile : public BasePage
{
public:
    using OnFilters = std::function<void(
        const DateFilter &period, const BookFilter &books, const BookMemberFilter &members)>;

    // `holders`: the statistics page's filters the column starts from (read at once only).
    // `session`: the signed-in user whose books and members the column offers.
    StatFilterPageForMobile(Database *db, StatFilterHolders *holders, OnFilters onFilters,
        UserSession &session, QWidget *parent = nullptr);

    BillStatFilterList *column() const { return column_; }
    QAbstractButton *confirmAction() const { return confirm_; }
    void confirm();

protected:
    void retranslate() override;

private:
    OnFilters onFilters_;
    BillStatFilterList *column_;
    QAbstractButton *confirm_;
    NXAppBar *bar_;
};

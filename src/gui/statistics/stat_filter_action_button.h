#pragma once

#include "gui/statistics/stat_filter_page_for_mobile.h"

#include <QWidget>

class Database;
class IconButton;
class StatFilterHolders;

// The filter action of the statistics page's app bar on phone layouts: tinted with the
// secondary colour while a filter other than the default is in force
// (`StatFilterHolders::filterInForce`), the bar's icon colour otherwise. A tap opens the phone
// filter page, whose confirmed choice goes to `onFilters`.
class StatFilterActionButtonForMobile : public QWidget
{
public:
    // `session`: its current book is the one whose default filters leave the button untinted.
    StatFilterActionButtonForMobile(Database *db, StatFilterHolders &holders,
        StatFilterPageForMobile::OnFilters onFilters, UserSession &session,
        QWidget *parent = nullptr);

    IconButton *button() const { return button_; }
    bool isTinted() const;
    // The page it opens (pushed on the navigator of this button).
    StatFilterPageForMobile *openFilterPage();
    void applyTheme();

private:
    Database *db_;
    StatFilterHolders &holders_;
    StatFilterPageForMobile::OnFilters onFilters_;
    UserSession &session_;
    IconButton *button_;
};

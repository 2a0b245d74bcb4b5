#pragma once

#include "base/links/page_targets.h"
#include "gui/navigation/base_page.h"

#include <QImage>
#include <QList>

#include <optional>

class ActivityIndicator;
class Database;
class NXAppBar;
class QLabel;
class QScrollArea;
class QToolButton;
class ShareCardPresenter;
class UserSession;
class YearCardWidget;

// The yearly share card: the year card of one year in the chosen theme, with a bar of four
// actions: hide or show the two totals, switch the theme, copy the card image to the clipboard
// ("Share": this platform has no share sheet) and save it as a PNG file where the save dialog
// says. A spinner shows while the figures are computed (off the window's thread). The image holds
// only the card (square corners, at the screen's pixel ratio). Save and Share are ignored while one
// of them runs; Data and Theme stay usable.
class ShareCardPage : public BasePage
{
public:
    // The year, its books and, from the statistics page, the statistics it shows.
    ShareCardPage(
        ShareCardArgs args, Database *db, UserSession &session, QWidget *parent = nullptr);

    // The card's image at the screen's pixel ratio; null before the figures are loaded.
    QImage captureCard() const;

    // The four actions.
    void toggleData();
    void toggleStyle();
    void onShare();
    void onSave();

    ShareCardPresenter *presenter() const { return presenter_; }
    YearCardWidget *card() const { return card_; }

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void showCard();

    ShareCardPresenter *presenter_;
    UserSession &session_;
    NXAppBar *bar_;
    ActivityIndicator *busy_;
    ActivityIndicator *loading_;
    QScrollArea *scroll_;
    QWidget *frame_;
    YearCardWidget *card_;
    QWidget *actions_;
    QList<QToolButton *> buttons_;
};

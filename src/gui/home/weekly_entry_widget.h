#pragma once

#include "base/book/user_session.h"
#include "base/home/main_bill_list_state.h"
#include "base/home/weekly_entry_helper.h"
#include "gui/navigation/base_page.h"

#include <optional>

class Database;
class IconButton;
class QLabel;
class WeeklyChartWidget;

// The weekly card: the bold title of its code over "Total" and the range's figure, a more
// button that opens the settings sheet, and below them the weekly chart at the width's aspect
// ratio (4.8 on a desktop window, 3.6 on a tablet, 2.6 otherwise). It follows
// `weeklyEntryParamProvider()`: every new parameters value loads the current book's bills of
// the code's range; code -1 hides the card. A failed load leaves the subtitle empty and shows
// "ERROR " with the error where the chart was.
class WeeklyEntryWidget : public BasePage
{
    Q_OBJECT
public:
    // `db`: where the bills are read; null: the application's database. The bills are those of
    // `session`'s user and current book.
    explicit WeeklyEntryWidget(
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    int type() const { return type_; }
    const std::optional<WeeklyEntryData> &data() const { return data_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *subtitleLabel() const { return subtitle_; }
    QLabel *errorLabel() const { return error_; }
    WeeklyChartWidget *chart() const { return chart_; }
    IconButton *moreButton() const { return more_; }

    // The main bill list's patch of the loaded data (MainBillListState::setWeeklyPatcher): a
    // changed bill of the current book is applied to the data shown; true when they changed.
    // False once the card is gone or has no data.
    MainBillListState::WeeklyPatcher weeklyPatcher();

    // Loads again for the parameters in force.
    void reload();
    // Opens the settings sheet; its Confirm stores the code for the current book and changes the
    // parameters' type.
    void openSettings();

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showData();
    double chartRatio() const;

    UserSession &session_;
    Database *db_;
    int type_ = WeeklyEntryStatParams::kTypeDefault;
    std::optional<WeeklyEntryData> data_;
    QString error_text_;
    QLabel *title_;
    QLabel *subtitle_;
    IconButton *more_;
    WeeklyChartWidget *chart_;
    QLabel *error_;
};

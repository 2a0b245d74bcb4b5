#pragma once

#include "base/records/filter/date_filter.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class BookFilter;
class QLabel;
class QPushButton;
class UserSession;

// The period bar: previous and next arrows around a title that opens the year-month chooser.
// Arrows show only for a year or a month period and step it (`period_bar::step`); a book month
// with a custom start shows its range under the title. The bar keeps no period of its own: the
// caller sets the new one after `onChanged`.
struct DateFilterPickOptions
{
    const BookFilter *books = nullptr; // shows a book month's custom range
    bool fill = true; // as wide as the parent
    std::optional<QDateTime> latest {}; // steps past it are refused
    std::function<bool(bool previous)> guard {}; // a step happens only when it gives true
    std::function<std::optional<QString>(const DateFilter &)> titleMaker {};
};

class DateFilterPickWidget : public QWidget
{
public:
    using Options = DateFilterPickOptions;

    // `session`: the signed-in user and current book the year-month chooser is for.
    DateFilterPickWidget(std::function<void(const DateFilter &)> onChanged, UserSession &session,
        Options options = {}, QWidget *parent = nullptr);

    void setPeriod(const DateFilter &period);
    // Takes the colours and fonts of the current theme again (the page's theme hook calls it).
    void applyTheme();
    const DateFilter &period() const { return period_; }
    // An arrow tap: true for the previous period.
    void onAdd(bool previous);
    void chooseMonth();
    QString titleText() const;
    bool arrowsShown() const;

private:
    std::function<void(const DateFilter &)> onChanged_;
    UserSession &session_;
    Options options_;
    DateFilter period_;
    QPushButton *previous_;
    QPushButton *next_;
    QPushButton *center_;
    QLabel *range_;
};

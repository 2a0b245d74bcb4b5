#pragma once

#include "base/pickers/month_grid_model.h"
#include "base/records/filter/date_filter.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

class QScrollArea;
class QGridLayout;

// A month cell: the label centred, accent and bold when marked.
class NXDatePickerItemMonthWidget : public QAbstractButton
{
    Q_OBJECT
public:
    NXDatePickerItemMonthWidget(bool selected, const QString &label, std::function<void()> onTap,
        QWidget *parent = nullptr);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override { return { 60, 40 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool selected_;
};

// A year cell: the label with 8 above and below; marked cells are accent on 20 % accent with an
// accent border; disabled cells are dimmed and ignore taps.
class NXDatePickerItemYearWidget : public QAbstractButton
{
    Q_OBJECT
public:
    NXDatePickerItemYearWidget(bool selected, bool disabled, const QString &label,
        std::function<void()> onTap, QWidget *parent = nullptr);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override { return { 56, 36 }; }
    QSize minimumSizeHint() const override { return { 40, 28 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool selected_;
};

// A list of years (maxYear first down to minYear) beside a grid of the twelve months, as many
// rows of 52 as the layout shows plus the cells' top space again under the last row. Tapping a
// year shows its months; tapping a month reports the month filter of the shown year.
class NXMonthPicker : public QWidget
{
    Q_OBJECT
public:
    NXMonthPicker(int minYear, int maxYear, int chosenYear, int chosenMonth,
        std::function<void(const DateFilter &)> onChanged, QWidget *parent = nullptr);

    int shownYear() const { return shownYear_; }
    QScrollArea *yearList() const { return yearList_; }
    const QList<NXDatePickerItemYearWidget *> &yearCells() const { return yearCells_; }
    const QList<NXDatePickerItemMonthWidget *> &monthCells() const { return monthCells_; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showYear(int year);
    void refresh();

    int minYear_;
    int maxYear_;
    int chosenYear_;
    int chosenMonth_;
    int shownYear_;
    std::function<void(const DateFilter &)> onChanged_;
    MonthGridModel::Layout layout_;
    QScrollArea *yearList_;
    QList<NXDatePickerItemYearWidget *> yearCells_;
    QList<NXDatePickerItemMonthWidget *> monthCells_;
    bool scrolled_ = false;
};

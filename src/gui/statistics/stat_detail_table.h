#pragma once

#include "base/records/stat/time_group_stat.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

// The period table of the statistics page: a header titled by the series kind ("Daily report",
// "Monthly report", "Annual report") with the columns date, income, expense and balance, then
// one row per series entry, the average included. Amounts above a million in absolute value
// are written in millions with "M"; a positive balance has "+" and the income colour. A tap on
// a day row (not the average) runs `onDay` with the day's time.
class StatDetailTable : public QWidget
{
public:
    explicit StatDetailTable(std::function<void(qint64 dayTime)> onDay, QWidget *parent = nullptr);
    ~StatDetailTable() override;

    void setSeries(const QList<std::shared_ptr<TimeGroupStat>> &series, const QString &sign);
    int rowCount() const;
    // The texts of row `row`: label, income, expense, balance.
    QStringList rowTexts(int row) const;
    void tapRow(int row);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Lines;

    std::function<void(qint64)> onDay_;
    QList<std::shared_ptr<TimeGroupStat>> series_;
    Lines *lines_; // the column header and the entries, painted as one widget
    QLabel *title_;
};

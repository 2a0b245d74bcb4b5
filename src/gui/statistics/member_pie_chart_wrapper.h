#pragma once

#include "base/records/time_range_statistics.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;
class StatPieChart;
class SwitchButton;

// The member card of the statistics page: "Member Statistics", the member pie of the kind shown
// (0 expense at start, 1 income; its own switch), and one row per member with its amount of
// that kind with the chosen currency's sign (the amounts are in that currency). The kind survives
// new results. A row tap hands the member and the kind to the tap action.
class MemberPieChartWrapper : public QWidget
{
public:
    using TapAction = std::function<void(const MemberStat &, int kind)>;

    explicit MemberPieChartWrapper(TapAction onTap, QWidget *parent = nullptr);

    void setResult(const TimeRangeStatistics &result, const QString &currencySign);
    void setKind(int kind);
    int kind() const { return kind_; }
    // The row of the member with `userId`, null for none.
    QWidget *memberRow(const QString &userId) const { return rowsById_.value(userId); }
    StatPieChart *pie() const { return pie_; }
    int rowCount() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    TapAction onTap_;
    TimeRangeStatistics result_;
    QString sign_;
    int kind_ = 0;
    StatPieChart *pie_;
    SwitchButton *switch_;
    QVBoxLayout *rows_;
    QHash<QString, QWidget *> rowsById_; // the member rows by member id
};

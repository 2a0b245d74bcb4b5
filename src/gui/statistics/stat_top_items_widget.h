#pragma once

#include "base/book/user_session.h"
#include "base/records/time_range_statistics.h"
#include "base/statistics/stat_top_items.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class Database;
class QGridLayout;
class QLabel;
class StatFilterHolders;
class StatTopItemsCellWidget;
class ThemedGlyph;

// The yearly report entry: nothing while no year is offered, else a rounded card with
// "🎉 <year>" and "Yearly Report" in the accent colour; a tap opens the yearly report page.
class ShareCardEntryWidget : public QWidget
{
public:
    explicit ShareCardEntryWidget(QWidget *parent = nullptr);

    // The year offered (below 1: none), the books its report covers (none: the current book)
    // and the year's statistics as the page shows them (for its members and currency too),
    // which the report takes over (null: it computes the year for the books).
    void setYear(int year, QList<qint64> books = {},
        std::shared_ptr<const TimeRangeStatistics> statistics = nullptr);
    int year() const { return year_; }
    QString text() const;
    void open() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int year_ = -1;
    QList<qint64> books_;
    std::shared_ptr<const TimeRangeStatistics> statistics_;
    // The painted runs: the year with its emoji, then the caption after a space.
    QString yearRun() const;
    QString captionRun() const;
};

// The overview card of the statistics page: "Overviews", the grid of headline figures of the
// statistics given by `refresh` (2 or 4 columns by the window's width; on a tablet 2 for four
// cells or fewer, else 4), an arrow that collapses the grid to its first 4 cells and opens it
// again (shown with more than 4 cells; the choice survives new statistics), and the yearly
// report entry. Tips show in a dialog; the sheets open with the page's filters of the moment.
class StatTopItemsWidget : public QWidget
{
public:
    // `session`: the signed-in user whose bills the sheets behind the figures list.
    StatTopItemsWidget(
        Database *db, StatFilterHolders *holders, UserSession &session, QWidget *parent = nullptr);

    void refresh(const TimeRangeStatistics &result);
    const TimeRangeStatistics &rangeStat() const { return rangeStat_; }

    const QList<stat_top_items::Cell> &cells() const { return cells_; }
    QList<StatTopItemsCellWidget *> cellWidgets() const { return cellWidgets_; }
    bool collapsed() const { return collapsed_; }
    void toggleCollapsed();
    QWidget *expander() const { return expander_; }
    ShareCardEntryWidget *shareEntry() const { return share_; }
    int columns() const { return shape_.columns; }
    // What a tap on `cell` does.
    void onCellTapped(const stat_top_items::Cell &cell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void placeCells();
    void updateShareYear();
    QString currencyCode() const;

    Database *db_;
    StatFilterHolders *holders_;
    UserSession &session_;
    TimeRangeStatistics rangeStat_;
    // The yearly report of `rangeStat_`: its year (below 1: none offered), books and statistics,
    // taken with the statistics, so the report always covers what they were computed for.
    int shareYear_ = -1;
    QList<qint64> shareBooks_;
    std::shared_ptr<const TimeRangeStatistics> shareStat_;
    QList<stat_top_items::Cell> cells_;
    QList<StatTopItemsCellWidget *> cellWidgets_;
    bool collapsed_ = false;
    GridShape shape_;
    QLabel *title_;
    QWidget *gridBox_;
    QGridLayout *grid_;
    QWidget *expander_;
    ThemedGlyph *arrow_; // in the hint colour
    ShareCardEntryWidget *share_;
};

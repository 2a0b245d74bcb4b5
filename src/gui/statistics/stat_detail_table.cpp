#include "gui/statistics/stat_detail_table.h"

#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/statistics/stat_display.h"
#include "gui/kit/decoration.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString entryLabel(const TimeGroupStat &entry)
{
    if (auto day = dynamic_cast<const DayStat *>(&entry))
        return day->title;
    if (auto month = dynamic_cast<const MonthStat *>(&entry))
        return month->title;
    if (auto year = dynamic_cast<const YearStat *>(&entry))
        return year->title;
    return QString();
}

// A row of the four columns (flex 2, 3, 3, 3) and the 16-px gap, texts right-aligned.
class TableLine : public QWidget
{
public:
    TableLine(const QStringList &texts, bool bold, const QColor &balanceColor,
        std::function<void()> onTap = {})
        : onTap_(std::move(onTap))
    {
        const ThemeData &theme = AppTheme::current();
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 10, 16, 10);
        const int flex[] = { 2, 3, 3, 3 };
        for (int i = 0; i < texts.size(); ++i) {
            auto *label = new QLabel(texts[i]);
            TextStyle style = theme.bodyMedium;
            if (bold)
                style.weight = QFont::Bold;
            if (i == 3 && balanceColor.isValid())
                style.color = balanceColor;
            styleText(label, style);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            layout->addWidget(label, flex[i]);
            labels_ << label;
        }
        if (onTap_)
            setCursor(Qt::PointingHandCursor);
    }
    QStringList texts() const
    {
        QStringList out;
        for (QLabel *l : labels_)
            out << l->text();
        return out;
    }
    void tap()
    {
        if (onTap_)
            onTap_();
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            tap();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(AppTheme::current().dividerColor, 0.5));
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }

private:
    std::function<void()> onTap_;
    QList<QLabel *> labels_;
};

} // namespace

StatDetailTable::StatDetailTable(std::function<void(qint64)> onDay, QWidget *parent)
    : QWidget(parent)
    , onDay_(std::move(onDay))
    , rows_(new QVBoxLayout)
    , title_(new QLabel(this))
{
    TextStyle style = AppTheme::current().titleMedium;
    style.weight = QFont::Bold;
    styleText(title_, style);
    title_->setAlignment(Qt::AlignCenter);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 8);
    layout->setSpacing(12);
    layout->addWidget(title_);
    layout->addLayout(rows_);
}

void StatDetailTable::setSeries(
    const QList<std::shared_ptr<TimeGroupStat>> &series, const QString &sign)
{
    const S &s = S::current();
    series_ = series;
    while (QLayoutItem *item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool years = !series.isEmpty() && dynamic_cast<const YearStat *>(series.first().get());
    const bool months = !series.isEmpty() && dynamic_cast<const MonthStat *>(series.first().get());
    title_->setText(years ? s.stat_title_table_annual()
            : months      ? s.stat_title_table_month()
                          : s.stat_title_table_daily());
    rows_->addWidget(new TableLine({ s.date(), s.income(), s.spend(), s.balance() }, true, {}));
    const bool dark = AppTheme::current().isDark();
    for (const std::shared_ptr<TimeGroupStat> &entry : series) {
        const StatSet &set = entry->statSet;
        const double balance = set.jieYu();
        std::function<void()> tap;
        if (auto day = std::dynamic_pointer_cast<DayStat>(entry); day && !entry->isAverage)
            tap = [this, time = day->time] {
                if (onDay_)
                    onDay_(time);
            };
        rows_->addWidget(new TableLine(
            { entryLabel(*entry), stat_display::tableAmount(set.totalIncome(), sign),
                stat_display::tableAmount(set.totalSpend(), sign),
                stat_display::tableBalance(balance, sign) },
            false, getBillColor(balance > 0 ? Bill::kTypeIncome : Bill::kTypeSpend, dark), tap));
    }
}

int StatDetailTable::rowCount() const
{
    return std::max(0, int(rows_->count()) - 1);
}

QStringList StatDetailTable::rowTexts(int row) const
{
    QLayoutItem *item = rows_->itemAt(row + 1);
    auto *line = item ? static_cast<TableLine *>(item->widget()) : nullptr;
    return line ? line->texts() : QStringList();
}

void StatDetailTable::tapRow(int row)
{
    if (QLayoutItem *item = rows_->itemAt(row + 1))
        static_cast<TableLine *>(item->widget())->tap();
}

void StatDetailTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, rect());
}

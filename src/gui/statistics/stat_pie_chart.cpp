#include "gui/statistics/stat_pie_chart.h"

#include "gui/theme/app_theme.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double kPieRatio = 16.0 / 9.0;

} // namespace

StatPieChart::StatPieChart(QWidget *parent)
    : QWidget(parent)
    , chart_(new QChart)
    , view_(new QChartView(chart_, this))
    , series_(new QPieSeries)
    , center_(new QLabel(this))
{
    chart_->addSeries(series_);
    chart_->legend()->hide();
    chart_->setBackgroundVisible(false);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_->setAnimationOptions(QChart::NoAnimation);
    series_->setHoleSize(0.55);
    series_->setPieSize(0.62);
    series_->setPieStartAngle(0);
    series_->setPieEndAngle(360);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setStyleSheet(QStringLiteral("background: transparent"));
    view_->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    center_->setAlignment(Qt::AlignCenter);
    center_->setAttribute(Qt::WA_TransparentForMouseEvents);
    center_->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(240);
}

void StatPieChart::setHoleSize(double hole)
{
    series_->setHoleSize(hole);
}

void StatPieChart::setSlices(const QList<stat_display::Slice> &slices, const QString &centerTitle,
    const QString &centerValue)
{
    const ThemeData &theme = AppTheme::current();
    series_->clear();
    for (const stat_display::Slice &s : slices) {
        auto *slice = new QPieSlice(s.label, s.value);
        slice->setColor(s.color);
        slice->setBorderColor(theme.cardColor);
        slice->setBorderWidth(1);
        slice->setLabelVisible(!s.label.isEmpty());
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelArmLengthFactor(0.12);
        slice->setLabelColor(theme.textMain);
        QFont font = theme.bodySmall.font();
        font.setPixelSize(10);
        slice->setLabelFont(font);
        series_->append(slice);
    }
    if (centerTitle.isEmpty() && centerValue.isEmpty()) {
        center_->hide();
        return;
    }
    center_->setText(QStringLiteral("<div style='font-size:12px'>%1</div>"
                                    "<div style='font-size:12px;font-weight:bold'>%2</div>")
                         .arg(centerTitle.toHtmlEscaped(), centerValue.toHtmlEscaped()));
    center_->setStyleSheet(QStringLiteral("color: %1").arg(theme.textMain.name()));
    center_->show();
    center_->raise();
}

QString StatPieChart::centerText() const
{
    return center_->isVisible() ? center_->text() : QString();
}

int StatPieChart::heightForWidth(int width) const
{
    return int(width / kPieRatio);
}

QSize StatPieChart::sizeHint() const
{
    return QSize(480, int(480 / kPieRatio));
}

void StatPieChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the aspect ratio within bounds a phone and a desktop both read well.
    const int height = std::clamp(heightForWidth(width()), 240, 360);
    if (height != this->height())
        setFixedHeight(height);
    center_->setGeometry(rect());
}

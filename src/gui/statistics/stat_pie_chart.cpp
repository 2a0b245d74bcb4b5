#include "gui/statistics/stat_pie_chart.h"

#include "gui/theme/app_theme.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPieRatio = 16.0 / 9.0;
// The ring's share of the plot area, and the least it gives up to whole labels.
constexpr double kPieSize = 0.62;
constexpr double kMinPieSize = 0.36;
constexpr int kLabelSize = 10;
// The view's height follows its width within these bounds.
constexpr int kMinHeight = 240;
constexpr int kMaxHeight = 360;
// What the chart keeps around its plot area on every side (its margins and its layout's).
constexpr double kPlotInset = 13.5;
// Space between a label's text and its line's elbow or the view's edge.
constexpr double kLabelGap = 2;

// A label ("name share") within `room`: whole where it fits; else the name shortened before the
// share, which stays whole; the share alone where not even an ellipsis fits before it; cut only
// where the share itself does not fit.
QString fittedLabel(const QFontMetricsF &metrics, const QString &text, double room)
{
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    const qsizetype space = text.lastIndexOf(u' ');
    if (space > 0) {
        const QString share = text.mid(space + 1);
        const double nameRoom = room - metrics.horizontalAdvance(u' ' + share);
        const QString name = nameRoom > 0
            ? metrics.elidedText(text.left(space), Qt::ElideRight, nameRoom)
            : QString();
        if (!name.isEmpty())
            return name + u' ' + share;
        if (metrics.horizontalAdvance(share) <= room)
            return share;
    }
    return metrics.elidedText(text, Qt::ElideRight, std::max(0.0, room));
}

// The labels and their leader lines, over the chart; taps pass through to it.
class PieLabels : public QWidget
{
public:
    explicit PieLabels(StatPieChart *pie)
        : QWidget(pie)
        , pie_(pie)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = AppTheme::current().textMain;
        p.setFont(pie_->labelFont());
        for (const StatPieChart::LabelPlacement &label : pie_->labelPlacements()) {
            p.setPen(QPen(colour, 1));
            p.setBrush(Qt::NoBrush);
            const QPointF line[] = { label.start, label.elbow, label.end };
            p.drawPolyline(line, 3);
            p.drawText(label.textRect, Qt::AlignHCenter | Qt::AlignVCenter, label.text);
        }
    }

private:
    StatPieChart *pie_;
};

} // namespace

StatPieChart::StatPieChart(QWidget *parent)
    : QWidget(parent)
    , chart_(new QChart)
    , view_(new QChartView(chart_, this))
    , series_(new QPieSeries)
    , labels_(new PieLabels(this))
    , center_(new QLabel(this))
{
    chart_->addSeries(series_);
    chart_->legend()->hide();
    chart_->setBackgroundVisible(false);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_->setAnimationOptions(QChart::NoAnimation);
    series_->setHoleSize(kPieSize * holeShare_);
    series_->setPieSize(kPieSize);
    series_->setPieStartAngle(0);
    series_->setPieEndAngle(360);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setStyleSheet(QStringLiteral("background: transparent"));
    view_->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    center_->setAlignment(Qt::AlignCenter);
    center_->setTextFormat(Qt::RichText); // its parts are escaped
    center_->setAttribute(Qt::WA_TransparentForMouseEvents);
    center_->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(kMinHeight);
    // The labels follow the pie wherever the chart lays it out, and the theme's colours.
    connect(chart_, &QChart::plotAreaChanged, this, [this] { scheduleFit(); });
    connect(&AppTheme::instance(), &AppTheme::changed, labels_, [this] {
        center_->setStyleSheet(
            QStringLiteral("color: %1").arg(AppTheme::current().textMain.name()));
        for (QPieSlice *slice : series_->slices())
            slice->setBorderColor(AppTheme::current().cardColor);
        labels_->update();
    });
}

void StatPieChart::setHoleSize(double hole)
{
    // Given for the ring at its full size; a smaller ring keeps the same share of hole.
    holeShare_ = hole / kPieSize;
    series_->setHoleSize(series_->pieSize() * holeShare_);
}

void StatPieChart::setSlices(const QList<stat_display::Slice> &slices, const QString &centerTitle,
    const QString &centerValue)
{
    const ThemeData &theme = AppTheme::current();
    series_->clear();
    QList<QPieSlice *> made;
    made.reserve(slices.size());
    for (const stat_display::Slice &s : slices) {
        auto *slice = new QPieSlice(s.label, s.value);
        slice->setColor(s.color);
        slice->setBorderColor(theme.cardColor);
        slice->setBorderWidth(1);
        // The pie draws the labels itself (the chart's own start away from the ring).
        slice->setLabelVisible(false);
        made.append(slice);
    }
    // All at once: the chart makes its (hidden) legend's markers again for every change of the
    // series, so slices appended one by one cost the square of their number.
    series_->append(made);
    scheduleFit();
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

QFont StatPieChart::labelFont() const
{
    QFont font = AppTheme::current().bodySmall.font();
    font.setPixelSize(kLabelSize);
    return font;
}

QPointF StatPieChart::pieCenter() const
{
    // As the chart lays out its pie: centred in the plot area.
    const QRectF plot = chart_->plotArea();
    const QPointF origin = view_->mapFromScene(chart_->mapToScene(QPointF(0, 0))) + view_->pos();
    return plot.center() + origin;
}

double StatPieChart::pieRadius() const
{
    return radiusFor(series_->pieSize());
}

double StatPieChart::radiusFor(double pieSize) const
{
    const QRectF plot = chart_->plotArea();
    return std::min(plot.width(), plot.height()) / 2 * pieSize;
}

QList<StatPieChart::LabelPlacement> StatPieChart::labelPlacements() const
{
    return placementsFor(series_->pieSize());
}

void StatPieChart::scheduleFit()
{
    // The labels follow at once; the ring's size is chosen once the chart and its view have
    // both taken the new geometry (while the chart lays out, the view still maps the old one,
    // and the pie's centre read then is off by the change).
    labels_->update();
    if (fitPending_)
        return;
    fitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fitPending_ = false;
            fitPie();
        },
        Qt::QueuedConnection);
}

void StatPieChart::fitPie()
{
    // The largest pie, down to a floor, beside which every label keeps its whole text: on a
    // narrow view the ring gives up room to its labels rather than cut their names and shares.
    const double fitted = fittingSize(QSizeF(size())).value_or(kMinPieSize);
    if (std::abs(series_->pieSize() - fitted) > 1e-6) {
        // The hole is measured against the plot area as the ring is, and never larger than it:
        // it shrinks (or grows) with the ring, so the ring keeps its thickness in proportion.
        series_->setHoleSize(0);
        series_->setPieSize(fitted);
        series_->setHoleSize(fitted * holeShare_);
    }
    labels_->update();
}

QRectF StatPieChart::plotAreaIn(QSizeF view) const
{
    // The chart keeps the same margins around its plot area at every size: those read from its
    // present layout, or what it keeps before its first one.
    const QRectF plot = chart_->plotArea();
    if (plot.isEmpty() || width() <= 0 || height() <= 0)
        return QRectF(
            QPointF(kPlotInset, kPlotInset), view - QSizeF(2 * kPlotInset, 2 * kPlotInset));
    const QPointF origin = view_->mapFromScene(chart_->mapToScene(QPointF(0, 0))) + view_->pos();
    const QRectF shown = plot.translated(origin);
    return QRectF(shown.topLeft(),
        QSizeF(
            view.width() - (width() - shown.width()), view.height() - (height() - shown.height())));
}

std::optional<double> StatPieChart::fittingSize(QSizeF view) const
{
    const QRectF plot = plotAreaIn(view);
    const QList<QPieSlice *> slices = series_->slices();
    const auto whole = [&slices](const QList<LabelPlacement> &labels) {
        return std::all_of(labels.begin(), labels.end(),
            [&slices](const LabelPlacement &l) { return l.text == slices.at(l.slice)->label(); });
    };
    for (double size = kPieSize; size >= kMinPieSize - 1e-9; size -= 0.02) {
        const double radius = std::min(plot.width(), plot.height()) / 2 * size;
        if (radius > 0 && whole(placementsIn(plot.center(), radius, view)))
            return size;
    }
    return std::nullopt;
}

bool StatPieChart::labelsWholeAtWidth(int width) const
{
    return fittingSize(QSizeF(width, heightAtWidth(width))).has_value();
}

int StatPieChart::heightAtWidth(int width) const
{
    return std::clamp(heightForWidth(width), kMinHeight, kMaxHeight);
}

QList<StatPieChart::LabelPlacement> StatPieChart::placementsFor(double pieSize) const
{
    return placementsIn(pieCenter(), radiusFor(pieSize), QSizeF(size()));
}

QList<StatPieChart::LabelPlacement> StatPieChart::placementsIn(
    QPointF centre, double radius, QSizeF view) const
{
    QList<LabelPlacement> right;
    QList<LabelPlacement> left;
    if (radius <= 0)
        return {};
    const double arm = std::max(8.0, radius * 0.12);
    const QFontMetricsF metrics(labelFont());
    const double textHeight = metrics.height();
    const QList<QPieSlice *> slices = series_->slices();
    for (int i = 0; i < slices.size(); ++i) {
        const QPieSlice *slice = slices.at(i);
        if (slice->label().isEmpty() || slice->angleSpan() <= 0)
            continue;
        // Angles run clockwise from twelve o'clock.
        const double angle
            = (slice->startAngle() + slice->angleSpan() / 2) * std::numbers::pi / 180;
        const QPointF out(std::sin(angle), -std::cos(angle));
        LabelPlacement label;
        label.slice = i;
        label.text = slice->label();
        label.start = centre + out * radius;
        label.elbow = centre + out * (radius + arm);
        (out.x() >= 0 ? right : left) << label;
    }
    const double outer = radius + arm;
    const auto arrange = [&](QList<LabelPlacement> &side, bool onRight) {
        // Labels are moved apart so that their texts (above their lines) never overlap: those
        // above the centre only upwards, those below only downwards, and every line only further
        // out sideways. A line moved so still runs away from the ring, never across a slice.
        QList<LabelPlacement *> upper;
        QList<LabelPlacement *> lower;
        for (LabelPlacement &label : side)
            (label.elbow.y() < centre.y() ? upper : lower) << &label;
        std::sort(upper.begin(), upper.end(), [](const LabelPlacement *a, const LabelPlacement *b) {
            return a->elbow.y() > b->elbow.y();
        });
        std::sort(lower.begin(), lower.end(), [](const LabelPlacement *a, const LabelPlacement *b) {
            return a->elbow.y() < b->elbow.y();
        });
        for (qsizetype i = 1; i < upper.size(); ++i)
            upper[i]->elbow.setY(
                std::min(upper[i]->elbow.y(), upper[i - 1]->elbow.y() - textHeight));
        // Only a view too low for all the texts moves them back towards the centre.
        const double overTop = upper.isEmpty() ? 0 : textHeight - upper.last()->elbow.y();
        if (overTop > 0) {
            for (LabelPlacement *label : std::as_const(upper))
                label->elbow.setY(label->elbow.y() + overTop);
        }
        for (qsizetype i = 0; i < lower.size(); ++i) {
            const double above = i > 0 ? lower[i - 1]->elbow.y()
                : upper.isEmpty()      ? -textHeight
                                       : upper.first()->elbow.y();
            lower[i]->elbow.setY(std::max(lower[i]->elbow.y(), above + textHeight));
        }
        const double overBottom
            = lower.isEmpty() ? 0 : lower.last()->elbow.y() - (view.height() - 1.0);
        if (overBottom > 0) {
            for (LabelPlacement *label : std::as_const(lower))
                label->elbow.setY(label->elbow.y() - overBottom);
        }
        for (LabelPlacement &label : side) {
            // The elbow, and the text's corner nearest the pie, lie outside the circle the arms
            // reach: the line runs on outwards from there.
            const double dy = label.elbow.y() - centre.y();
            const double nearest = dy < 0 ? dy : std::max(0.0, dy - textHeight);
            if (std::abs(nearest) < outer) {
                const double reach = std::sqrt(outer * outer - nearest * nearest);
                label.elbow.setX(onRight ? std::max(label.elbow.x(), centre.x() + reach)
                                         : std::min(label.elbow.x(), centre.x() - reach));
            }
            const double room = onRight ? view.width() - label.elbow.x() - 2 * kLabelGap
                                        : label.elbow.x() - 2 * kLabelGap;
            // The whole text unless the view is narrower than it: then the name gives way first.
            label.text = fittedLabel(metrics, label.text, room);
            const double textWidth = metrics.horizontalAdvance(label.text);
            const double lineLength = textWidth + 2 * kLabelGap;
            label.end = label.elbow + QPointF(onRight ? lineLength : -lineLength, 0);
            const double textLeft
                = onRight ? label.elbow.x() + kLabelGap : label.end.x() + kLabelGap;
            label.textRect = QRectF(textLeft, label.elbow.y() - textHeight, textWidth, textHeight);
        }
    };
    arrange(right, true);
    arrange(left, false);
    QList<LabelPlacement> all = right + left;
    std::sort(all.begin(), all.end(),
        [](const LabelPlacement &a, const LabelPlacement &b) { return a.slice < b.slice; });
    return all;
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
    const int height = heightAtWidth(width());
    if (height != this->height())
        setFixedHeight(height);
    labels_->setGeometry(rect());
    labels_->raise();
    scheduleFit();
    center_->setGeometry(rect());
    center_->raise();
}

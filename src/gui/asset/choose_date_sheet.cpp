/*
 * Lays out numbered cells once in the constructor and afterwards only restyles them. The
 * selection, the number of cells and the window's shape meet in `restyle`, which runs after
 * construction, after `setSelected` and after each resize. A tap only reports its number: the mark
 * stays where it was until `setSelected` is called.
 */
#include "gui/asset/choose_date_sheet.h"

#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/theme/app_theme.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int kDateColumns = 7;
constexpr int kDateSpacing = 12;

// A round number cell: filled with the secondary colour when marked.
class DateCell : public QAbstractButton
{
public:
    DateCell(int n, QWidget *parent)
        : QAbstractButton(parent)
    {
        guardOwnDoubleClicks(this);
        setText(QString::number(n));
        setCursor(Qt::PointingHandCursor);
    }
    bool marked = false;
    double aspect = 1.0;

    // The width hint stays 40 and the aspect lowers the height: 1.8 gives 40 by 22, the fraction
    // being cut off.
    QSize sizeHint() const override { return { 40, int(40 / aspect) }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeData &theme = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal d = qMin(width(), height()) - 2;
        const QRectF circle(QPointF(width() / 2.0 - d / 2, height() / 2.0 - d / 2), QSizeF(d, d));
        if (marked || isDown()) {
            QColor fill = theme.colorScheme.secondary;
            // A pressed cell that is not the selected one shows the same circle at 20% opacity, so
            // a press does not look like a selection.
            if (!marked)
                fill.setAlphaF(0.2);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(circle);
        }
        p.setFont(theme.bodyLarge.font());
        p.setPen(marked ? theme.colorScheme.onSecondary : theme.textMain);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

ChooseDateSheet::ChooseDateSheet(std::function<void(int)> onChoose, const QString &title,
    int selected, int count, QWidget *parent)
    : QWidget(parent)
    , onChoose_(std::move(onChoose))
    , selected_(selected)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 16);
    if (!title.isNull())
        column->addWidget(new SheetTitleWidget(title));
    auto *grid = new QGridLayout;
    grid->setSpacing(kDateSpacing);
    for (int n = 1; n <= count; ++n) {
        auto *cell = new DateCell(n, this);
        connect(cell, &QAbstractButton::clicked, this, [this, n] {
            if (onChoose_)
                onChoose_(n);
        });
        // Numbers start at 1 but grid positions at 0: 31 becomes index 30, hence row 4, column 2.
        grid->addWidget(cell, (n - 1) / kDateColumns, (n - 1) % kDateColumns);
        cells_ << cell;
    }
    column->addLayout(grid);
    restyle();
}

QAbstractButton *ChooseDateSheet::cell(int n) const
{
    // Number n sits at index n - 1; 0 or a number above the count gives null.
    return n >= 1 && n <= cells_.size() ? cells_[n - 1] : nullptr;
}

void ChooseDateSheet::setSelected(int n)
{
    selected_ = n;
    restyle();
}

double ChooseDateSheet::cellAspect(const QSizeF &window)
{
    // The width is tested first, so a narrow window gets square cells in landscape too. From 600
    // up, a window exactly as wide as tall counts as tall.
    if (window.width() < 600)
        return 1.0;
    return window.width() > window.height() ? 1.8 : 1.4;
}

void ChooseDateSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    restyle();
}

void ChooseDateSheet::restyle()
{
    const double aspect = cellAspect(windowSizeOf(this));
    for (int i = 0; i < cells_.size(); ++i) {
        auto *cell = static_cast<DateCell *>(cells_[i]);
        cell->marked = i + 1 == selected_;
        // `restyle` runs on each resize, so the layout is asked to measure again only when the
        // aspect has really changed.
        if (cell->aspect != aspect) {
            cell->aspect = aspect;
            cell->updateGeometry();
        }
        cell->update();
    }
}

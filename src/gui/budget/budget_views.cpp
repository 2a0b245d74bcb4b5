/*
 * Draws the budget views: a ring with text inside it, a title, the total budget card and the
 * category budget rows. The card and the rows build their labels and a ring in their constructors
 * from the budget passed in, and hand clicks back through callbacks, changing no budget
 * themselves. The ring derives its text, colour and arc from one progress value and a "not set"
 * flag. Its side follows from the measured text, so a change of values, flag, language or font has
 * to go through fitSize before painting.
 */
#include "gui/budget/budget_views.h"

#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/texts/record_texts.h"
#include "gui/category/category_icon_view.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/slidable_row.h"
#include "gui/theme/app_theme.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QColor expenseColor()
{
    // The theme is asked at each call, so a ring painted after a theme switch takes the new colour
    // without storing one.
    return getBillColor(0, isDarkTheme());
}

QColor incomeColor()
{
    return getBillColor(1, isDarkTheme());
}

QLabel *budgetLineLabel(QWidget *parent)
{
    // Book and category names end up in these labels. Plain text shows characters such as < as
    // they stand instead of reading them as markup, and wrapping lets a long name grow downwards.
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// --- Ring ------------------------------------------------------------------------------------

namespace {

constexpr int kRingTextSize = 10;
// Space between the lines and the ring's inner edge.
constexpr double kRingTextGap = 2;

// The radius a block of `lines` centred on the circle's centre needs so that every line lies
// whole inside it.
double neededRadius(const QStringList &lines, const QFontMetricsF &metrics)
{
    const double lineHeight = metrics.height();
    const double top = -lines.size() * lineHeight / 2;
    double radius = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const double y0 = top + i * lineHeight;
        const double far = std::max(std::abs(y0), std::abs(y0 + lineHeight));
        const double half = metrics.horizontalAdvance(lines.at(i)) / 2;
        radius = std::max(radius, std::hypot(half, far));
    }
    return radius;
}

} // namespace

BudgetCircleProgressWidget::BudgetCircleProgressWidget(double used, double limit, int size,
    int strokeWidth, std::function<Texts()> texts, QWidget *parent)
    : QWidget(parent)
    , progress_(BudgetProgress::of(used, limit))
    , size_(size)
    , side_(size)
    , strokeWidth_(strokeWidth)
    , texts_(std::move(texts))
{
    // side_ starts as the requested size, and this call fixes the widget's real size, which may be
    // larger. It comes last because it reads the progress and the texts.
    fitSize();
}

void BudgetCircleProgressWidget::setValues(double used, double limit)
{
    // The new amount may be wider or narrower than the old one, so the side is worked out again
    // before the repaint. The "not set" flag stays as it is: a ring marked so keeps showing no
    // amount and no arc until showNotSet(false).
    progress_ = BudgetProgress::of(used, limit);
    fitSize();
    update();
}

void BudgetCircleProgressWidget::showNotSet(bool notSet)
{
    if (notSet_ == notSet)
        return;
    // The flag has to change before fitSize, which reads it both directly and through amountText
    // and labelText.
    notSet_ = notSet;
    fitSize();
    update();
}

QString BudgetCircleProgressWidget::labelText() const
{
    if (notSet_)
        return S::current().budget_not_set();
    // The texts come from a function asked at each call, so they can follow the language. Either
    // one may be missing, and so may the function itself; the general wording then stands in.
    const Texts texts = texts_ ? texts_() : Texts {};
    if (progress_.overrun)
        return texts.overflow.value_or(S::current().budget_money_overflow());
    return texts.left.value_or(S::current().budget_money_left());
}

QString BudgetCircleProgressWidget::amountText() const
{
    return notSet_ ? QString() : budgetRingAmountText(progress_.left);
}

QColor BudgetCircleProgressWidget::ringColor() const
{
    return progress_.overrun ? expenseColor() : incomeColor();
}

double BudgetCircleProgressWidget::filledShare() const
{
    // An unset budget gives 0 whatever the progress holds, which keeps paintEvent from drawing an
    // arc.
    return notSet_ ? 0 : progress_.filled();
}

QFont BudgetCircleProgressWidget::textFont() const
{
    // Measuring and painting both use this font. If they differed, the radius found by labelLines
    // would not match the drawn text.
    QFont font = this->font();
    font.setPixelSize(kRingTextSize);
    return font;
}

double BudgetCircleProgressWidget::innerRadius() const
{
    // The stroke lies wholly inside the widget, so its full width comes off the radius. With a
    // side of 76 and a stroke of 6, 32 is left for the text and its gap.
    return side_ / 2.0 - strokeWidth_;
}

QStringList BudgetCircleProgressWidget::labelLines(
    const QString &label, const QString &amount, double *radius) const
{
    const QFontMetricsF metrics(textFont());
    QStringList best { label };
    double bestRadius = neededRadius({ label, amount }, metrics);
    // Broken at a space into two lines ("Remaining" over "this month").
    for (qsizetype at = label.indexOf(u' '); at > 0; at = label.indexOf(u' ', at + 1)) {
        const QStringList split { label.left(at), label.mid(at + 1).trimmed() };
        const double needed = neededRadius({ split.at(0), split.at(1), amount }, metrics);
        // Strictly smaller, so on a tie the whole label or the earlier break stays.
        if (needed < bestRadius) {
            best = split;
            bestRadius = needed;
        }
    }
    if (radius)
        *radius = bestRadius;
    return best;
}

void BudgetCircleProgressWidget::fitSize()
{
    // The room for the left and the exceeded text alike: the ring keeps its size when the
    // budget is overrun.
    const Texts texts = texts_ ? texts_() : Texts {};
    // Empty while the budget is not set; labelLines still counts it as a line of no width, so its
    // height is part of the measure.
    const QString amount = amountText();
    double radius = 0;
    for (const QString &label : { texts.left.value_or(S::current().budget_money_left()),
             texts.overflow.value_or(S::current().budget_money_overflow()) }) {
        double needed = 0;
        labelLines(label, amount, &needed);
        radius = std::max(radius, needed);
    }
    // The "not set" text is measured on top of the two others, not instead of them, so the side is
    // the largest that any of the three asks for.
    if (notSet_) {
        double needed = 0;
        labelLines(labelText(), QString(), &needed);
        radius = std::max(radius, needed);
    }
    // The requested size is a minimum. A text radius of 30 with a gap of 2 and a stroke of 6 gives
    // 2 * 38 = 76, so a ring asked for at 68 becomes 76; a radius of 20 gives 56 and the ring
    // stays at 68. The side is computed afresh each time, so a shorter amount lets the ring shrink
    // again. Rounding up keeps the gap from being cut.
    const int side = std::max(size_, int(std::ceil(2 * (radius + kRingTextGap + strokeWidth_))));
    // Comparing with side_ alone would skip the first call whenever the text fits the requested
    // size, and the widget would never get its fixed size. The minimum and maximum checks catch
    // that case.
    if (side != side_ || minimumWidth() != side || maximumHeight() != side) {
        side_ = side;
        setFixedSize(side, side);
    }
}

QList<BudgetCircleProgressWidget::TextLine> BudgetCircleProgressWidget::textLines() const
{
    const QString amount = amountText();
    QStringList lines = labelLines(labelText(), amount, nullptr);
    // Not set: the label alone.
    if (!notSet_)
        lines << amount;
    const QFontMetricsF metrics(textFont());
    const double lineHeight = metrics.height();
    const double centre = side_ / 2.0;
    const double inner = innerRadius();
    // Half the block's height above the centre, so the lines are centred as a group, the same
    // placement neededRadius assumes.
    double y = centre - lines.size() * lineHeight / 2;
    QList<TextLine> out;
    for (const QString &line : std::as_const(lines)) {
        out << TextLine { line, QRectF(centre - inner, y, 2 * inner, lineHeight) };
        y += lineHeight;
    }
    return out;
}

void BudgetCircleProgressWidget::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen paints half its width on either side of its path. Moving the path in by half the
    // stroke keeps the outer edge inside the widget.
    const double inset = strokeWidth_ / 2.0;
    const QRectF ring(inset, inset, side_ - 2 * inset, side_ - 2 * inset);
    QPen back(withOpacity(theme.hintColor, 0.15), strokeWidth_ * 0.55);
    p.setPen(back);
    p.drawEllipse(ring);
    const double share = filledShare();
    if (share > 0) {
        QPen arc(ringColor(), strokeWidth_);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        // From the top, clockwise.
        p.drawArc(ring, 90 * 16, -int(std::round(share * 360 * 16)));
    }
    p.setFont(textFont());
    p.setPen(theme.hintColor);
    for (const TextLine &line : textLines())
        p.drawText(line.rect, Qt::AlignCenter, line.text);
}

void BudgetCircleProgressWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Both events can change the width of the texts, and with it the side the ring needs.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange)
        fitSize();
}

BudgetCircleProgressWidget *buildCirclePercent(double used, double limit, int size, int strokeWidth,
    std::function<BudgetCircleProgressWidget::Texts()> texts)
{
    // An empty function gets the monthly wording here; a ring built directly through its
    // constructor falls back to the general wording instead.
    if (!texts)
        texts = [] {
            return BudgetCircleProgressWidget::Texts { S::current().budget_month_left(),
                S::current().budget_month_overflow() };
        };
    return new BudgetCircleProgressWidget(used, limit, size, strokeWidth, std::move(texts));
}

// --- Title -----------------------------------------------------------------------------------

BudgetTitleWidget::BudgetTitleWidget(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    applyStyle();
    // With the label as context object, the connection ends when the label is destroyed.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { applyStyle(); });
}

void BudgetTitleWidget::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
}

void BudgetTitleWidget::applyStyle()
{
    // A copy, so the larger size and bold weight stay with this title and leave the theme's own
    // style alone.
    TextStyle style = AppTheme::current().bodyMedium;
    style.pixelSize += 1;
    style.weight = QFont::Bold;
    styleText(this, style);
}

// --- Total budget card -----------------------------------------------------------------------

FullBudgetWidget::FullBudgetWidget(const BudgetSetV2 &set, const DateFilter &period,
    std::function<void()> onTap, const Book &book, QWidget *parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
    , book_(budgetLineLabel(this))
    , summary_(budgetLineLabel(this))
    , date_(budgetLineLabel(this))
    , excluded_(budgetLineLabel(this))
{
    guardOwnDoubleClicks(this);
    const S &s = S::current();
    // Null when the set has no whole-book budget. The amounts below then fall back to 0, and the
    // null pointer, not the 0, decides between "not set" and a real budget.
    const UserBudget *full = set.getFullBudget();
    const double limit = full ? full->limit : 0;
    const double used = full ? wholeBookUsed(*full) : 0;
    ring_ = new BudgetCircleProgressWidget(used, limit, 68, 6, {}, this);
    // Without a whole-book budget the ring says so, empty, as the home's card does: "Left
    // 0.00" read as a budget used up.
    ring_->showNotSet(!full);

    if (!full)
        summary_->setText(s.budget_not_set());
    else if (used > 0)
        summary_->setText(s.budget_total_prefix() + s.common_label_colon() + budgetMoneyText(limit)
            + QStringLiteral(" | ") + s.budget_total_spend_prefix() + s.common_label_colon()
            + budgetMoneyText(used));
    else
        summary_->setText(
            s.budget_total_prefix() + s.common_label_colon() + budgetMoneyText(limit));

    // Whose budgets these are: the book the editor works in.
    book_->setText(s.budget_book() + s.common_label_colon() + RecordTexts::bookName(book));
    const BookConfig *config = book.config ? &*book.config : nullptr;
    // The range is shown just for a real month of a book with its own month setting. The null
    // check on config has to come before isCustomMonth, as a book may carry no config.
    const bool customMonth
        = period.year() >= 1 && period.month() >= 1 && config && config->isCustomMonth();
    date_->setVisible(customMonth);
    if (customMonth)
        date_->setText(s.date() + s.common_label_colon()
            + BookConfig::getRangDisplay(config, period.year(), period.month()));

    const double excluded = full ? full->notBudgetTotal : 0;
    // A hidden label takes no room in the layout, so the card closes up around it;
    // mouseReleaseEvent also relies on this visibility.
    excluded_->setVisible(excluded > 0);
    if (excluded > 0)
        excluded_->setText(s.budget_total_flag_str_prefix() + budgetMoneyText(excluded)
            + s.budget_total_flag_str_suffix());

    const ThemeData &theme = AppTheme::current();
    for (QLabel *label : { book_, summary_, date_, excluded_ })
        styleText(label, theme.bodySmall);

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(new BudgetTitleWidget(s.budget_total(), this));
    text->addWidget(book_);
    text->addWidget(date_);
    text->addWidget(summary_);
    text->addWidget(excluded_);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->addLayout(text, 1);
    row->addSpacing(12);
    row->addWidget(ring_, 0, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
}

QString FullBudgetWidget::summaryText() const
{
    return summary_->text();
}

void FullBudgetWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the card cancels the click, so a press can be taken back by dragging off.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The labels are children of the card, so their geometry is in the same coordinates as the
    // event. The excluded line comes first and returns, so one click runs one callback; without a
    // callback of its own, a click there counts as a tap on the card.
    if (onExcluded_ && excluded_->isVisible()
        && excluded_->geometry().contains(event->position().toPoint())) {
        onExcluded_();
        return;
    }
    if (onTap_)
        onTap_();
}

void FullBudgetWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::current().cardColor);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

// --- Category budget row ---------------------------------------------------------------------

namespace {

// The content of a category budget row: its separator (below every row but the last: indented
// under a first-level row with sub-category rows and between sub-category rows), and the card
// colour while it slides over its actions.
class BudgetRowFace : public QWidget
{
public:
    BudgetRowFace(bool separator, bool indent, QWidget *parent = nullptr)
        : QWidget(parent)
        , separator_(separator)
        , indent_(indent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (x() < 0)
            p.fillRect(rect(), AppTheme::current().cardColor);
        // The line fills the bottom 0.75 pixel. When indented it starts at the sub-row margin and
        // keeps the full width, the surplus being clipped at the right edge.
        if (separator_)
            p.fillRect(QRectF(indent_ ? BudgetCategoryWidget::kSubLeftMargin : 0, height() - 0.75,
                           width(), 0.75),
                AppTheme::current().dividerColor);
    }

private:
    bool separator_;
    bool indent_;
};

} // namespace

BudgetCategoryWidget::BudgetCategoryWidget(const UserBudget &budget, bool canEdit, bool isLast,
    Callbacks callbacks, QWidget *parent, double extentRatio)
    : QWidget(parent)
    , budget_(budget)
    , canEdit_(canEdit)
    , isLast_(isLast)
    , callbacks_(std::move(callbacks))
{
    // The line below a row is indented while the next row belongs to the same first-level
    // category. With one parent and two sub-categories, the parent (hasSub) and the first sub-row
    // get indented lines, and the last sub-row (isLastSub) gets a full one that closes the group.
    const bool indent = isSub() ? !budget_.isLastSub : budget_.hasSub;
    auto *face = new BudgetRowFace(!isLast_, indent);
    name_ = budgetLineLabel(face);
    detail_ = budgetLineLabel(face);
    ring_ = new BudgetCircleProgressWidget(budget.used, budget.limit, 60, 4, {}, face);
    const Category cate = category();
    name_->setText(nameText());
    detail_->setText(detailText());
    const ThemeData &theme = AppTheme::current();
    styleText(name_, theme.bodyMedium);
    TextStyle hint = theme.bodySmall;
    hint.color = theme.hintColor;
    styleText(detail_, hint);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(name_);
    text->addWidget(detail_);
    auto *row = new QHBoxLayout(face);
    row->setContentsMargins(isSub() ? kSubLeftMargin : kLeftMargin, 8, 16, 8);
    row->setSpacing(12);
    row->addWidget(new CategoryIconView(cate.name, cate.icon, {}, face), 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    row->addWidget(ring_, 0, Qt::AlignVCenter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A read-only row shows the face directly, without slide actions, hand cursor or tap handling,
    // so onTap is not called for it.
    if (!canEdit_) {
        outer->addWidget(face);
        return;
    }
    setCursor(Qt::PointingHandCursor);
    // Labels and colours are functions rather than values, so they can be asked again after a
    // change of language or theme. Both actions go through edit() and remove(), as the context
    // menu does.
    const QList<SlideAction> actions {
        { [] { return S::current().common_edit(); }, [] { return QColor(QRgb(kEditColor)); },
            [this] { edit(); } },
        { [] { return S::current().common_delete(); },
            [] { return AppTheme::current().colorScheme.error; }, [this] { remove(); } },
    };
    slidable_ = new NXSlidableRow(face, actions, extentRatio, this);
    connect(slidable_, &NXSlidableRow::tapped, this, [this] {
        if (callbacks_.onTap)
            callbacks_.onTap(budget_);
    });
    outer->addWidget(slidable_);
}

Category BudgetCategoryWidget::category() const
{
    if (budget_.category)
        return *budget_.category;
    // A budget without a category still gets a row, named "-".
    Category placeholder(QStringLiteral("-"), 0);
    return placeholder;
}

bool BudgetCategoryWidget::isSub() const
{
    const Category cate = category();
    // Level 2 alone is not enough: with a missing parent, read as -1, or a parent of 0, the row is
    // laid out as a first-level one.
    return cate.level == 2 && cate.parentId.value_or(-1) > 0;
}

QString BudgetCategoryWidget::nameText() const
{
    return category().name;
}

QString BudgetCategoryWidget::detailText() const
{
    const S &s = S::current();
    QString text
        = s.budget_total_prefix() + s.common_label_colon() + budgetMoneyText(budget_.limit);
    // The number of bills is added from one upwards; with none, the limit stands alone.
    if (budget_.count >= 1)
        text += QStringLiteral(" | ") + QString::number(budget_.count)
            + countUnit(budget_.count, s.budget_count_suffix(), s.budget_count_suffix_one());
    return text;
}

void BudgetCategoryWidget::edit()
{
    // The limit goes along as the current amount to edit. A callback left empty makes this do
    // nothing.
    if (canEdit_ && callbacks_.onEdit)
        callbacks_.onEdit(budget_, category(), budget_.limit);
}

void BudgetCategoryWidget::remove()
{
    if (canEdit_ && callbacks_.onDelete)
        callbacks_.onDelete(budget_);
}

void BudgetCategoryWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (!canEdit_)
        return;
    const S &s = S::current();
    QMenu menu(this);
    menu.addAction(s.common_edit(), this, [this] { edit(); });
    menu.addAction(s.common_delete(), this, [this] { remove(); });
    menu.exec(event->globalPos());
}

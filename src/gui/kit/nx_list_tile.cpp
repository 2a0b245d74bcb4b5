/*
 * Lays out settings rows from an argument struct: texts at the left and a trailing part at the
 * right, on a RowSurface that gets its background from `surface` and its tap callback at the end
 * of the constructor. NXListTile gives spare width to the title, ListTileWithLongTrailing to the
 * value text, which is cut anew from the stored full text at every resize. Views passed in become
 * children of the row through its layout.
 */
#include "gui/kit/nx_list_tile.h"

#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/themed_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// No shape and no valid colour gives no background, leaving the choice to RowSurface. A shape
// alone is filled with the card colour; a colour alone gets default radii.
std::optional<CardBackground> surface(const std::optional<CornerRadii> &shape, const QColor &color)
{
    if (!shape && !color.isValid())
        return std::nullopt;
    CardBackground bg;
    bg.fill = color.isValid() ? color : AppTheme::current().cardColor;
    bg.radii = shape.value_or(CornerRadii {});
    return bg;
}

} // namespace

NXListTile::NXListTile(NXListTileArgs args, QWidget *parent)
    : RowSurface(surface(args.shape, args.color), false, parent)
{
    // The cast also finds subclasses such as ExcludeSemanticsSwitch, and gives null for a row
    // without a trailing view.
    const bool isSwitch = qobject_cast<NXSwitchWidget *>(args.trailing) != nullptr;
    padding_ = isSwitch || !args.subTitle.isEmpty() ? 8 : 16;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kListRowInset, padding_, kListRowInset, padding_);
    row->setSpacing(0);
    if (args.icon) {
        row->addWidget(args.icon);
        row->addSpacing(12);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // `title_` stays null on this path, so `titleLabel()` can return null.
    if (args.titleWidget) {
        texts->addWidget(args.titleWidget);
    } else {
        title_ = new ThemedLabel(args.title, [] { return rowTitleStyle(); });
        // A title longer than the row wraps onto another line rather than widening the row
        // past a narrow window ("Show Weekly Stats on homepage" beside its switch).
        title_->setWordWrap(true);
        texts->addWidget(title_);
    }
    if (!args.subTitle.isEmpty()) {
        subTitle_ = new ThemedLabel(args.subTitle, [] { return rowSubTitleStyle(); });
        subTitle_->setWordWrap(true);
        texts->addWidget(subTitle_);
    }
    row->addLayout(texts, 1);
    if (args.trailing) {
        row->addSpacing(8);
        row->addWidget(args.trailing);
    }
    setOnTap(std::move(args.onTap));
}

ListTileWithLongTrailing::ListTileWithLongTrailing(LongTrailingArgs args, QWidget *parent)
    : RowSurface(surface(args.shape, QColor()), args.showDivider, parent)
    , title_(new ThemedLabel(args.title, [] { return rowTitleStyle(); }))
{
    const int v = args.subTitle.isEmpty() ? 16 : 12;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kListRowInset, v, kListRowInset, v);
    row->setSpacing(0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title_);
    if (!args.subTitle.isEmpty())
        texts->addWidget(new ThemedLabel(args.subTitle, [] { return rowSubTitleStyle(); }));
    row->addLayout(texts);
    row->addSpacing(12);
    // Views win over text. The text is tested for null, not for empty: an empty but non-null
    // `trailingText` still gets its label and arrow, while a null one leaves just the title block.
    if (!args.trailingWidgets.isEmpty()) {
        row->addStretch(1);
        for (QWidget *w : args.trailingWidgets)
            row->addWidget(w);
    } else if (!args.trailingText.isNull()) {
        const std::optional<TextStyle> style = args.trailingStyle;
        fullTrailing_ = args.trailingText;
        trailing_ = new ThemedLabel(
            args.trailingText, [style] { return style.value_or(rowValueStyle()); });
        trailing_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label's own width demand is ignored, so a long value is squeezed into what is left
        // instead of widening the row, and the shorter text set by `elide` does not shift the
        // widths.
        trailing_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(trailing_, 1);
        if (!args.trailingSuffix.isEmpty()) {
            std::function<TextStyle()> suffixStyle = args.trailingSuffixStyle;
            if (!suffixStyle)
                suffixStyle = [style] { return style.value_or(rowValueStyle()); };
            suffix_ = new ThemedLabel(args.trailingSuffix, std::move(suffixStyle));
            suffix_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            row->addWidget(suffix_);
        }
        auto *arrow
            = new ArrowIndicatorRightWidget(0, style ? style->color : rowValueStyle().color, true);
        // A given style is fixed, and so is its arrow's colour. The arrow is the connection's
        // context, so the callback is never run on a destroyed arrow.
        if (!style) {
            // In the row value's colour of the theme in use.
            connect(&AppTheme::instance(), &AppTheme::changed, arrow,
                [arrow] { arrow->setColor(rowValueStyle().color); });
        }
        arrow_ = arrow;
        row->addWidget(arrow_);
    } else {
        row->addStretch(1);
    }
    setOnTap(std::move(args.onTap));
}

void ListTileWithLongTrailing::resizeEvent(QResizeEvent *event)
{
    // The layout has placed the children by now, so `trailing_->width()` is already the new width.
    RowSurface::resizeEvent(event);
    elide();
}

// Starts from `fullTrailing_` because the label's text may already be cut; cutting that again
// could not bring letters back when the row widens.
void ListTileWithLongTrailing::elide()
{
    if (!trailing_)
        return;
    trailing_->setText(
        trailing_->fontMetrics().elidedText(fullTrailing_, Qt::ElideRight, trailing_->width()));
}

NXListTile *buildListTitle(const QString &title, const QString &value, std::function<void()> onTap,
    QWidget *trailingWidget)
{
    QWidget *trailing = trailingWidget;
    if (!trailing) {
        trailing = buildRowValue(value.isNull() ? QString() : value);
    }
    // The tile has no parent yet, so the caller must give it one. The designated initialisers have
    // to follow the order of the struct's fields.
    return new NXListTile({ .onTap = std::move(onTap), .title = title, .trailing = trailing });
}

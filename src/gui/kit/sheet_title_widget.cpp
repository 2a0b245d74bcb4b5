/*
 * Builds the head of a sheet: a title row with its action buttons, and a close button and a title
 * label that can be used on their own. `SheetTitleWidget` passes its `ActionItem`s through
 * `ListSheetActionButton::create`, so custom views and painted buttons stand in the row alike. A
 * button draws its own text, icon and outline; measuring and painting share `textFont` and the
 * icon and gap sizes, so a change to one of these reaches both.
 */
#include "gui/kit/sheet_title_widget.h"

#include "base/intl/s.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/leave_guard.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 20;
constexpr int kGap = 2;
constexpr int kSidePad = 8;

// The title of a title row: one line that gives way to the actions beside it in a narrow sheet,
// ending in an ellipsis there, instead of running under them.
class OneLineTitleLabel : public ThemedLabel
{
public:
    using ThemedLabel::ThemedLabel;

    // A label that does not wrap normally asks for its whole text as minimum width. Asking for the
    // margins alone lets the layout shrink the title in favour of the actions; the height stays
    // the label's own.
    QSize minimumSizeHint() const override
    {
        const QMargins m = contentsMargins();
        return { m.left() + m.right(), ThemedLabel::minimumSizeHint().height() };
    }

protected:
    // Replaces the label's own drawing, which would cut a long text without an ellipsis. The text
    // is shortened anew for the current width at each paint, so `text()` keeps the full title and
    // a wider sheet shows more of it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect box = contentsRect();
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        p.drawText(box, int(alignment()) | Qt::TextSingleLine,
            fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
    }
};

} // namespace

ListSheetActionButton::ListSheetActionButton(ActionItem item, QWidget *parent)
    : QAbstractButton(parent)
    , item_(std::move(item))
{
    guardOwnDoubleClicks(this);
    setText(item_.text);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // A button without a handler is disabled, which also fades its colour in `color()`.
    setEnabled(static_cast<bool>(item_.onPressed));
    if (!item_.semanticLabel.isEmpty())
        setAccessibleName(item_.semanticLabel);
    // An icon alone does not say what it does, so its label doubles as the tooltip.
    if (item_.text.isEmpty() && !item_.semanticLabel.isEmpty())
        setToolTip(item_.semanticLabel);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (item_.onPressed)
            item_.onPressed();
    });
}

// A custom view is handed back as it is and the rest of the item is dropped, `onPressed` included:
// such a view has to handle its own clicks.
QWidget *ListSheetActionButton::create(ActionItem item)
{
    if (item.customView)
        return item.customView;
    return new ListSheetActionButton(std::move(item));
}

// The later choice wins: a text-only button with a valid style colour uses that colour even when
// `highlight` is set. The fade for a disabled button comes last, so it applies to whichever colour
// was chosen.
QColor ListSheetActionButton::color() const
{
    const ThemeData &theme = AppTheme::current();
    QColor c = item_.highlight ? theme.colorScheme.secondary : theme.bodyMedium.color;
    if (item_.textStyle && item_.icon.isEmpty() && item_.textStyle->color.isValid())
        c = item_.textStyle->color;
    return isEnabled() ? c : withOpacity(c, 0.38);
}

QFont ListSheetActionButton::textFont() const
{
    TextStyle style = item_.textStyle && item_.icon.isEmpty() ? *item_.textStyle
                                                              : AppTheme::current().bodyMedium;
    QFont f = style.font();
    // The weight is set after the style's font is made, so it overrides the weight in `textStyle`.
    // `iconAfterText` without an icon still gives bold text.
    f.setWeight(item_.iconAfterText && !item_.icon.isEmpty() ? QFont::Normal : QFont::Bold);
    return f;
}

QSize ListSheetActionButton::sizeHint() const
{
    if (item_.text.isEmpty())
        return { 48, 36 };
    const QFontMetrics fm(textFont());
    // A text 40 wide asks for 40 + 16 + 8 = 64, and for 86 with an icon and its gap. A shorter
    // text is raised to 64 below.
    int w = fm.horizontalAdvance(item_.text) + 2 * kSidePad + 8;
    if (!item_.icon.isEmpty())
        w += kIconSize + kGap;
    return { std::max(w, 64), 32 };
}

QSize ListSheetActionButton::minimumSizeHint() const
{
    return item_.text.isEmpty() ? QSize(48, 36) : QSize(64, 32);
}

void ListSheetActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color();
    // Half a pixel inwards puts the 1 px outline on pixel centres, so its outer half is not cut
    // off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(c, isDown() ? 0.14 : 0.07));
        p.drawRoundedRect(box, 8, 8);
    }
    if (!item_.borderless) {
        p.setPen(QPen(withOpacity(c, 0.5), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 8, 8);
    }
    if (item_.text.isEmpty()) {
        Icons::paint(&p,
            QRectF((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize),
            item_.icon, c);
        return;
    }
    const QFont f = textFont();
    const QFontMetrics fm(f);
    const int textW = fm.horizontalAdvance(item_.text);
    const int iconW = item_.icon.isEmpty() ? 0 : kIconSize + kGap;
    // Icon, gap and text are centred as one group. In a button 86 wide with a text of 40, x is (86
    // - 40 - 22) / 2 = 12: an icon in front takes 12 to 32 and the text 34 to 74; with the icon
    // last, the text takes 12 to 52 and the icon 54 to 74.
    double x = (width() - textW - iconW) / 2.0;
    const QRectF iconRect(0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    p.setFont(f);
    p.setPen(c);
    if (!item_.icon.isEmpty() && !item_.iconAfterText) {
        Icons::paint(&p, iconRect.translated(x, 0), item_.icon, c);
        x += iconW;
    }
    p.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, item_.text);
    if (!item_.icon.isEmpty() && item_.iconAfterText)
        Icons::paint(&p, iconRect.translated(x + textW + kGap, 0), item_.icon, c);
}

SheetTitleWidget::SheetTitleWidget(const QString &title, const QString &subTitle,
    QList<ActionItem> actions, QWidget *titleView, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // With a title view no label is made, so `title_` stays null and `titleLabel()` returns null;
    // `title` is then unused.
    if (titleView) {
        texts->addWidget(titleView);
    } else {
        title_ = new OneLineTitleLabel(title, [] {
            TextStyle style = AppTheme::current().titleLarge;
            style.pixelSize = 18;
            style.weight = QFont::DemiBold;
            return style;
        });
        title_->setWordWrap(false);
        texts->addWidget(title_);
    }
    if (!subTitle.isEmpty()) {
        subTitle_ = new ThemedLabel(subTitle, [] { return AppTheme::current().bodySmall; });
        subTitle_->setWordWrap(true);
        texts->addWidget(subTitle_);
    }
    row->addLayout(texts, 1);
    if (!actions.isEmpty()) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        // The items are taken by reference because each one is moved into its view; `actions` is
        // the constructor's own copy and is not read again.
        for (ActionItem &item : actions) {
            QWidget *view = ListSheetActionButton::create(std::move(item));
            actions_.append(view);
            buttons->addWidget(view);
        }
        row->addLayout(buttons);
    }
    setMinimumHeight(56);
    // A header keeps its own height when its sheet is given more room than it asks for (a
    // dialog covering a larger one below): the room goes to the sheet's content.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SheetTitleWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A pen of width 0 stays one device pixel wide at any scale.
    p.setPen(QPen(AppTheme::current().dividerColor, 0));
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

QAbstractButton *buildSheetCloseButton()
{
    auto *close = new IconButton(Icons::kClose);
    close->setObjectName(QStringLiteral("sheetClose"));
    close->setButtonSize(28);
    close->setIconSize(20);
    close->setIconColor(AppTheme::current().hintColor);
    close->setCircleColor(AppTheme::current().canvasColor);
    close->setToolTip(S::current().common_close());
    close->setAccessibleName(S::current().common_close());
    // The button holds copies of the theme's colours, so they are set again on a change. Naming
    // `close` as the context ends the connection when the button is deleted.
    QObject::connect(&AppTheme::instance(), &AppTheme::changed, close, [close] {
        close->setIconColor(AppTheme::current().hintColor);
        close->setCircleColor(AppTheme::current().canvasColor);
    });
    QObject::connect(
        close, &QAbstractButton::clicked, close, [close] { requestCloseRoute(close); });
    return close;
}

QLabel *buildSheetTitle(const QString &title)
{
    auto *label = new QLabel(title);
    // Otherwise the label would guess the format and could render a title that looks like markup
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppTheme::current().appBarTitle.font());
    label->setContentsMargins(16, 16, 16, 16);
    label->setWordWrap(false);
    return label;
}

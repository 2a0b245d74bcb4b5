/*
 * Builds the tips sheets and the parts they share: header, foot button, numbered rows and picture
 * rows. The two list sheets supply little more than a row builder; their template base turns the
 * items into widgets and hands them to TipsListSheetFrame, which puts them in a scroll area under
 * a fixed header, followed by the optional buttons. SimpleTipsSheet lays out a single paragraph
 * itself, and there the header scrolls along with the text. The confirm callbacks receive the
 * sheet, which is not closed here on their behalf.
 */
#include "gui/kit/tips_sheet.h"

#include "gui/kit/buttons.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/themed_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The close button has to stay last: SimpleSheetHeaderWidget finds it again as the last action
// view.
QList<ActionItem> headerActions(std::optional<ActionItem> extra, QAbstractButton *close)
{
    QList<ActionItem> actions;
    if (extra)
        actions << *extra;
    actions << ActionItem { .customView = close };
    return actions;
}

// A scroll area as high as its content (the sheet caps it).
class FitScrollArea : public QScrollArea
{
public:
    // Resizable content follows the width of the viewport, so with the horizontal bar off long
    // texts wrap instead of running out of sight.
    explicit FitScrollArea(QWidget *content)
    {
        setWidget(content);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        // setWidget switches the content's autoFillBackground on, so this has to come after it;
        // otherwise the content would paint over the background of the sheet.
        content->setAutoFillBackground(false);
    }
    // QScrollArea's own hint is capped by a multiple of the font height, which would cut a long
    // list short. The extra 2 is counted again in the size hints of both sheets, so the three
    // places must change together: content 300 high asks for 302.
    QSize sizeHint() const override { return widget()->sizeHint() + QSize(0, 2); }
};

} // namespace

// The close button is created inside the call to the base constructor, so no variable holds it; it
// is fetched back from the views the base has made.
SimpleSheetHeaderWidget::SimpleSheetHeaderWidget(const QString &title, const QString &subTitle,
    std::optional<ActionItem> extraAction, QWidget *parent)
    : SheetTitleWidget(title, subTitle,
        headerActions(std::move(extraAction), buildSheetCloseButton()), nullptr, parent)
    , close_(qobject_cast<QAbstractButton *>(actionViews().last()))
{ }

// An empty onPressed is replaced by a function that does nothing, so the button gets something
// callable either way.
SimpleSheetConfirmButtonWidget::SimpleSheetConfirmButtonWidget(
    const QString &text, std::function<void()> onPressed, const QColor &background, QWidget *parent)
    : QWidget(parent)
    , button_(new NXButtonCommon(
          text, onPressed ? std::move(onPressed) : [] {}, {}, QColor(), background))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 4, 16, 4);
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(button_);
}

// The rows arrive without a parent and are adopted by content_ through its layout; rows_ merely
// keeps pointers to them in list order. The loop must read rows_, since the parameter has been
// moved from.
TipsListSheetFrame::TipsListSheetFrame(
    const QString &title, QList<QWidget *> rows, TipsSheetArgs args, QWidget *parent)
    : QWidget(parent)
    , header_(new SimpleSheetHeaderWidget(title))
    , rows_(std::move(rows))
    , content_(new QWidget)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addSpacing(12);
    auto *list = new QVBoxLayout(content_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (QWidget *row : rows_)
        list->addWidget(row);
    list->addSpacing(12);
    if (!args.cancelText.isEmpty()) {
        cancel_ = new SimpleSheetConfirmButtonWidget(
            args.cancelText, std::move(args.onCancel), AppTheme::current().hintColor);
        // In the hint colour of the theme in use.
        NXButtonCommon *cancel = cancel_->button();
        // The button keeps the colour it was given, so it has to be set again at a theme change;
        // with the button as context the connection ends with it.
        connect(&AppTheme::instance(), &AppTheme::changed, cancel,
            [cancel] { cancel->setBackgroundColor(AppTheme::current().hintColor); });
        list->addWidget(cancel_);
    }
    if (args.confirmText) {
        auto onConfirm = std::move(args.onConfirm);
        // args ends with this constructor, so the closure keeps its own copy of the callback, and
        // passes the frame, not the button, as the sheet.
        confirm_ = new SimpleSheetConfirmButtonWidget(*args.confirmText, [this, onConfirm] {
            if (onConfirm)
                onConfirm(this);
        });
        list->addWidget(confirm_);
    }
    list->addWidget(new SafeAreaEmpty);
    // Takes up the height left over when the sheet is taller than its content, so the rows stay
    // together at the top.
    list->addStretch(1);
    column->addWidget(new FitScrollArea(content_), 1);
}

// The height is worked out for the same 420 that is given as the width, so wrapped sentences are
// counted at their real number of lines.
QSize TipsListSheetFrame::sizeHint() const
{
    return { 420, heightForWidth(420) };
}

// Adds up what the constructor stacks: header, the 12 below it, the list, and the 2 of
// FitScrollArea. A header of 56 and a list of 300 give 56 + 12 + 300 + 2 = 370. A change to the
// spacing there must be made here too.
int TipsListSheetFrame::heightForWidth(int width) const
{
    const int header = std::max(header_->sizeHint().height(), header_->minimumHeight());
    // Wrapped labels make the content's height depend on its width; the plain hint serves when no
    // row does so.
    const int list = content_->hasHeightForWidth() ? content_->heightForWidth(width)
                                                   : content_->sizeHint().height();
    return header + 12 + list + 2;
}

namespace {

// Reads colours and font from the theme at each paint and stores none of them, so a repaint shows
// the theme in use.
class NumberCircle : public QWidget
{
public:
    explicit NumberCircle(QString number)
        : number_(std::move(number))
    {
        setFixedSize(24, 24);
    }
    const QString &number() const { return number_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        p.setPen(Qt::NoPen);
        p.setBrush(theme.bodySmall.color);
        p.drawEllipse(QRectF(rect()));
        QFont f = theme.bodySmall.font();
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(theme.colorScheme.onSecondary);
        p.drawText(rect(), Qt::AlignCenter, number_);
    }

private:
    QString number_;
};

} // namespace

ListItemWidget::ListItemWidget(int index, const QString &text, QWidget *parent)
    : QWidget(parent)
    , circle_(new NumberCircle(QString::number(index + 1)))
    , text_(new ThemedLabel(text, [] { return AppTheme::current().bodyMedium; }))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    // Aligned to the top, the circle stays beside the first line when the sentence wraps.
    row->addWidget(circle_, 0, Qt::AlignTop);
    text_->setWordWrap(true);
    row->addWidget(text_, 1);
}

QString ListItemWidget::number() const
{
    // The header knows the circle as a plain QWidget because its class is local to this file. The
    // cast holds as long as the constructor puts nothing but a NumberCircle there.
    return static_cast<NumberCircle *>(circle_)->number();
}

// The builder runs once per sentence, in order, while the base is being constructed, so it must
// not use the sheet itself; it captures nothing.
IndexTipsListSheet::IndexTipsListSheet(
    const QString &title, const QStringList &sentences, TipsSheetArgs args, QWidget *parent)
    : BaseTipsListSheet<QString>(
        title, sentences,
        [](const QString &text, int index) -> QWidget * { return new ListItemWidget(index, text); },
        std::move(args), parent)
{ }

// picture_ and text_ stay null when the item lacks a picture or a text, so users of their getters
// must check.
TileTipsItemWidget::TileTipsItemWidget(const TileItem &item, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    if (!item.picture.isEmpty()) {
        auto *picture = new NetworkImageWrapper(item.picture, 32, 32);
        // Without its picture (offline) the row starts with its text, not with an empty box.
        picture->hideWhenFailed();
        picture_ = picture;
        row->addWidget(picture_, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new ThemedLabel(item.title, [] {
        TextStyle style = AppTheme::current().bodyLarge;
        style.weight = QFont::Medium;
        return style;
    });
    title->setWordWrap(true);
    texts->addWidget(title);
    if (!item.text.isEmpty()) {
        text_ = new ThemedLabel(item.text, [] { return AppTheme::current().bodySmall; });
        text_->setWordWrap(true);
        texts->addWidget(text_);
    }
    row->addLayout(texts, 1);
}

TileTipsListSheet::TileTipsListSheet(
    const QString &title, const QList<TileItem> &tiles, TipsSheetArgs args, QWidget *parent)
    : BaseTipsListSheet<TileItem>(
        title, tiles,
        [](const TileItem &tile, int) -> QWidget * { return new TileTipsItemWidget(tile); },
        std::move(args), parent)
{ }

SimpleTipsSheet::SimpleTipsSheet(const QString &title, const QString &body,
    std::optional<QString> confirmText, std::function<void(QWidget *)> onConfirm, QWidget *parent)
    : QWidget(parent)
    , content_(new QWidget)
    , body_(new ThemedLabel(QString(), [] { return AppTheme::current().bodyMedium; }))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SimpleSheetHeaderWidget(title));
    // Line height 1.6 through rich text of the escaped body.
    body_->setTextFormat(Qt::RichText);
    // Escaping comes before the line breaks are put in; the other way round the break tags would
    // be escaped too and show as text. The body enters through a single arg call, so a "%1" inside
    // it stays as written.
    body_->setText(
        QStringLiteral("<div style=\"line-height:160%\">%1</div>")
            .arg(body.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    // The plain body, so that assistive tools get it without the markup.
    body_->setAccessibleName(body);
    body_->setWordWrap(true);
    body_->setContentsMargins(16, 12, 16, 12);
    body_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(body_);
    if (confirmText) {
        confirm_ = new SimpleSheetConfirmButtonWidget(*confirmText, [this, onConfirm] {
            if (onConfirm)
                onConfirm(this);
        });
        column->addWidget(confirm_);
    }
    column->addSpacing(24);
    column->addWidget(new SafeAreaEmpty);
    outer->addWidget(new FitScrollArea(content_));
}

QSize SimpleTipsSheet::sizeHint() const
{
    // The same extra 2 as in FitScrollArea::sizeHint.
    return { 420, content_->sizeHint().height() + 2 };
}

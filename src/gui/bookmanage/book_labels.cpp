/*
 * Shows a book's labels and member count in two forms: newLayout builds a row of widgets, paint
 * draws the row directly with a painter. Both take the kinds from bookLabelKinds and the count
 * from memberText, so the choice and order of the labels agree. The free functions at the top give
 * the painted form its texts and colours, while the label classes bring their own.
 */
#include "gui/bookmanage/book_labels.h"

#include "base/intl/s.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

BaseListLabelWidget::Options optionsOf(bool inverted)
{
    return { .solid = inverted };
}

// The label classes pass the same texts to their base in their constructors; a text changed in
// only one place would make the painted and the widget label differ.
QString labelText(BookLabelKind kind)
{
    const S &s = S::current();
    switch (kind) {
    case BookLabelKind::Initial:
        return s.book_default_name();
    case BookLabelKind::Shared:
        return s.book_label_share();
    case BookLabelKind::Hidden:
        return s.common_hidden();
    }
    return {};
}

// Asks the label classes for their colours, so each colour is defined once for both forms.
QColor labelColor(BookLabelKind kind)
{
    switch (kind) {
    case BookLabelKind::Initial:
        return BookLabelInitial::labelColor();
    case BookLabelKind::Shared:
        return BookLabelShared::labelColor();
    case BookLabelKind::Hidden:
        return BookLabelHidden::labelColor();
    }
    return {};
}

} // namespace

// Inside the class labelColor() means its own static member, which hides the free function above.
// It has to be static, as it is called before the base is constructed.
BookLabelInitial::BookLabelInitial(bool inverted, QWidget *parent)
    : BaseListLabelWidget(
        S::current().book_default_name(), labelColor(), optionsOf(inverted), parent)
{ }

BookLabelShared::BookLabelShared(bool inverted, QWidget *parent)
    : BaseListLabelWidget(
        S::current().book_label_share(), labelColor(), optionsOf(inverted), parent)
{ }

BookLabelHidden::BookLabelHidden(bool inverted, QWidget *parent)
    : BaseListLabelWidget(S::current().common_hidden(), labelColor(), optionsOf(inverted), parent)
{ }

// Has no BookLabelKind, so neither newLayout nor paint shows it.
BookOwnerHidden::BookOwnerHidden(bool inverted, QWidget *parent)
    : BaseListLabelWidget(
        S::current().book_member_role_owner(), labelColor(), optionsOf(inverted), parent)
{ }

QList<BookLabelWrapper::Label> BookLabelWrapper::labelsOf(const Book &book)
{
    QList<Label> labels;
    for (BookLabelKind kind : bookLabelKinds(book))
        labels.append({ labelText(kind), labelColor(kind) });
    return labels;
}

// An empty text stands for no count, and both forms test for that instead of asking the rule
// again.
QString BookLabelWrapper::memberText(const Book &book)
{
    if (!showsMemberCount(book))
        return {};
    const S &s = S::current();
    return QString::number(book.membercount) + s.common_money_space() + s.book_member_count();
}

QWidget *BookLabelWrapper::newLayout(const Book &book, QWidget *parent)
{
    const QList<BookLabelKind> kinds = bookLabelKinds(book);
    const QString members = memberText(book);
    // Null instead of an empty row, so a caller must test the result before adding it to a layout.
    if (kinds.isEmpty() && members.isEmpty())
        return nullptr;
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("bookLabelRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The labels bring their own space of 4 after the text box, so the layout adds none.
    layout->setSpacing(0);
    for (BookLabelKind kind : kinds) {
        switch (kind) {
        case BookLabelKind::Initial:
            layout->addWidget(new BookLabelInitial(false, row));
            break;
        case BookLabelKind::Shared:
            layout->addWidget(new BookLabelShared(false, row));
            break;
        case BookLabelKind::Hidden:
            layout->addWidget(new BookLabelHidden(false, row));
            break;
        }
    }
    if (!members.isEmpty()) {
        auto *count = new QLabel(members, row);
        count->setObjectName(QStringLiteral("bookMemberCount"));
        // The style is given as a function, not a value, so that it can be read again from the
        // theme in force.
        bindTextStyle(count, [] { return AppTheme::current().bodySmall; });
        layout->addWidget(count);
    }
    // Takes up the spare width, which keeps the labels together at the left.
    layout->addStretch(1);
    return row;
}

void BookLabelWrapper::paint(QPainter *painter, const QRectF &area, const Book &book)
{
    const ThemeData &theme = AppTheme::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    TextStyle labelStyle = theme.bodySmall;
    labelStyle.pixelSize = 10;
    const QFont labelFont = labelStyle.font();
    const QFontMetricsF labelMetrics(labelFont);
    double x = area.left();
    for (const Label &label : labelsOf(book)) {
        // The widget label's box: 4 by 1 of space around the text, 4 after it.
        const double w = labelMetrics.horizontalAdvance(label.text) + 8;
        const double h = labelMetrics.height() + 2;
        const QRectF box(x, area.center().y() - h / 2, w, h);
        // The first label that does not fit ends the labels, even if a later one is narrower, and
        // x stays where it was. In an area 50 wide two labels with texts 20 wide have boxes of 28:
        // the first ends at 28 and moves x to 32, the second would end at 60 and is dropped, and
        // the count gets the 18 that remain.
        if (box.right() > area.right())
            break;
        painter->setPen(Qt::NoPen);
        // The false stands for a label that is not solid, as newLayout passes for its widgets.
        painter->setBrush(BaseListLabelWidget::backgroundOf(label.color, false, theme.isDark()));
        painter->drawRoundedRect(box, 2, 2);
        painter->setFont(labelFont);
        painter->setPen(BaseListLabelWidget::textColorOf(label.color, false));
        painter->drawText(box, Qt::AlignCenter, label.text);
        x = box.right() + 4;
    }
    const QString members = memberText(book);
    // Without any width left the count is skipped; with too little it is shortened with an
    // ellipsis, where a label would be dropped whole.
    if (!members.isEmpty() && x < area.right()) {
        const QFont font = theme.bodySmall.font();
        painter->setFont(font);
        painter->setPen(theme.bodySmall.color);
        const QRectF rest(x, area.top(), area.right() - x, area.height());
        painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(font).elidedText(members, Qt::ElideRight, rest.width()));
    }
    painter->restore();
}

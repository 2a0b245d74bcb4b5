/*
 * Draws one tag group as a card and turns clicks inside it into calls of the given handlers. The
 * header, the chips and the buttons are built once, in the constructor, from the card's own copy
 * of the group; later only texts and styles are applied again, so a changed group needs a new
 * card. For that case stopsByKey names the parts of a set of cards by ids, which lets the caller
 * match old cards with new ones. The two button classes at the top paint themselves from the
 * current theme at each repaint.
 */
#include "gui/tags/tag_group_with_list_widget.h"

#include "base/intl/s.h"
#include "gui/kit/decoration.h"
#include "gui/kit/flow_layout.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/tag_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The small options button of a group card; an empty space of its size for the ungrouped group.
class GroupOptionButton : public QAbstractButton
{
public:
    GroupOptionButton(bool withIcon, QWidget *parent)
        : QAbstractButton(parent)
        , withIcon_(withIcon)
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(32, 28);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(path, underMouse() ? withOpacity(theme.hintColor, 0.12) : theme.cardColor);
        // The inset turns the 32 by 28 button into a 24 by 24 square for the icon: 32 - 2 * 4 and
        // 28 - 2 * 2.
        if (withIcon_)
            Icons::paint(&painter, QRectF(rect()).adjusted(4, 2, -4, -2), Icons::kCategoryMore,
                theme.hintColor);
    }

private:
    bool withIcon_;
};

// "+Add" in a thin rounded border after the tags.
class AddTagChip : public QAbstractButton
{
public:
    explicit AddTagChip(QWidget *parent)
        : QAbstractButton(parent)
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override
    {
        // Measured in the font that paintEvent draws with; the two must stay the same or the text
        // would not fit. The 14 leaves 7 on each side of the centred text, and the height is that
        // of a medium tag chip, so the add chip lines up with the tags in its row.
        const QFontMetrics fm(chipFont());
        return { fm.horizontalAdvance(text()) + 14,
            TagWidget::chipSize(QString(), TagWidgetSize::Medium).height() };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeData &theme = AppTheme::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The outline is 1 wide and centred on the path, so half a pixel of inset keeps it wholly
        // inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        if (underMouse())
            painter.fillPath(path, withOpacity(theme.hintColor, 0.08));
        painter.setPen(QPen(withOpacity(theme.hintColor, 0.15), 1));
        painter.drawPath(path);
        painter.setFont(chipFont());
        painter.setPen(theme.hintColor);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static QFont chipFont()
    {
        TextStyle style = AppTheme::current().bodySmall;
        return style.font();
    }
};

} // namespace

TagGroupWithListWidget::TagGroupWithListWidget(TagGroup group, Handlers handlers, QWidget *parent)
    : QWidget(parent)
    , group_(std::move(group))
    , handlers_(std::move(handlers))
    , title_(new QLabel(this))
    , flow_(new FlowLayout(nullptr, 8, 8))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 12);
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    title_->setTextFormat(Qt::PlainText);
    header->addWidget(title_, 1);
    if (handlers_.onGroupOption) {
        // The button is made for the ungrouped group too, only without its icon, so its header
        // keeps the same layout as the others.
        option_ = new GroupOptionButton(!group_.id.isEmpty(), this);
        connect(option_, &QAbstractButton::clicked, this, [this] {
            // The local copy keeps the callable alive until its call has ended, whatever happens
            // to the member meanwhile.
            const auto handler = handlers_.onGroupOption;
            handler(group_);
        });
        header->addWidget(option_);
    } else {
        header->addSpacing(28);
    }
    layout->addLayout(header);

    // With the card's right margin of 8 this makes 12, the same as on the left; the header goes
    // without it, so its button sits nearer the edge.
    flow_->setContentsMargins(0, 0, 4, 0);
    // A group that carries no tag list is shown like one with an empty list.
    for (const Tag &tag : group_.tags.value_or(QList<Tag>())) {
        auto *chip = new TagWidget(tag, TagWidgetSize::Medium, TagWidgetStyle::Tinted, [this, tag] {
            const auto handler = handlers_.onTagTap;
            if (handler)
                handler(tag);
        });
        flow_->addWidget(chip);
    }
    if (handlers_.onAddTag) {
        add_ = new AddTagChip(this);
        connect(add_, &QAbstractButton::clicked, this, [this] {
            const auto handler = handlers_.onAddTag;
            handler(group_);
        });
        flow_->addWidget(add_);
    }
    layout->addLayout(flow_);
    // Comes last because it also labels the add chip, which must exist by then.
    applyTexts();
}

QList<QWidget *> TagGroupWithListWidget::chips() const
{
    QList<QWidget *> out;
    for (int i = 0; i < flow_->count(); ++i) {
        QWidget *w = flow_->itemAt(i)->widget();
        // The add chip shares the flow with the tags and is left out here. What remains was put in
        // by the constructor as TagWidget, and stopsByKey relies on that for its cast.
        if (w && w != add_)
            out << w;
    }
    return out;
}

void TagGroupWithListWidget::applyTexts()
{
    const ThemeData &theme = AppTheme::current();
    title_->setText(group_.name.isEmpty() ? S::current().tag_group_none() : group_.name);
    TextStyle bold = theme.bodyMedium;
    bold.weight = QFont::Bold;
    styleText(title_, bold);
    if (add_)
        add_->setText(QStringLiteral("+") + S::current().common_add());
}

void TagGroupWithListWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, QRectF(rect()));
}

void TagGroupWithListWidget::changeEvent(QEvent *event)
{
    // A new language changes the texts and a new palette the title's style; applyTexts renews both
    // in either case.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        applyTexts();
    QWidget::changeEvent(event);
}

QHash<QString, QWidget *> TagGroupWithListWidget::stopsByKey(
    const QList<TagGroupWithListWidget *> &cards)
{
    QHash<QString, QWidget *> stops;
    for (const TagGroupWithListWidget *card : cards) {
        // The prefixes keep tag ids and group ids apart, and the two buttons of one group as well:
        // group "7" gives "options:7" and "add:7". A key met twice keeps the later widget.
        for (QWidget *chip : card->chips())
            stops.insert(QStringLiteral("tag:") + static_cast<TagWidget *>(chip)->tag().id, chip);
        if (card->option_)
            stops.insert(QStringLiteral("options:") + card->group_.id, card->option_);
        if (card->add_)
            stops.insert(QStringLiteral("add:") + card->group_.id, card->add_);
    }
    return stops;
}

#include "gui/category/category_icon_group_list.h"

#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QAbstractButton>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

constexpr int kGroupPadding = 12;

// One group name; `shown` marks the group the grid shows.
class GroupItem : public QAbstractButton
{
public:
    GroupItem(const QString &name, QWidget *parent)
        : QAbstractButton(parent)
    {
        guardOwnDoubleClicks(this);
        setText(name);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setShown(bool shown)
    {
        shown_ = shown;
        setAccessibleDescription(shown ? QStringLiteral("selected") : QString());
        update();
    }
    bool isShown() const { return shown_; }

    QSize sizeHint() const override
    {
        QFont bold = nameFont(true);
        const QFontMetrics metrics(bold);
        const int textWidth = std::min(metrics.horizontalAdvance(text()), 160);
        const int lines = width() > 0 ? std::max(1, textLines(width() - 2 * kGroupPadding)) : 1;
        return { textWidth + 2 * kGroupPadding, lines * metrics.height() + 2 * kGroupPadding };
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        const QFontMetrics metrics(nameFont(true));
        return std::max(1, textLines(w - 2 * kGroupPadding)) * metrics.height() + 2 * kGroupPadding;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const ThemeData &theme = AppTheme::current();
        if (shown_)
            p.fillRect(rect(), withOpacity(theme.colorScheme.secondary, 0.15));
        else if (underMouse())
            p.fillRect(rect(), withOpacity(theme.hintColor, 0.06));
        p.setFont(nameFont(shown_));
        p.setPen(shown_ ? theme.colorScheme.secondary : theme.textMain);
        p.drawText(
            QRectF(rect()).adjusted(kGroupPadding, kGroupPadding, -kGroupPadding, -kGroupPadding),
            text(), nameOption());
    }

private:
    QFont nameFont(bool bold) const
    {
        TextStyle style = AppTheme::current().bodyMedium;
        style.weight = bold ? QFont::Bold : QFont::Normal;
        return style.font();
    }
    // Centred, wrapped between words, and inside a word too long for the column (a name never
    // runs past the column's edge, where it would be cut).
    static QTextOption nameOption()
    {
        QTextOption option(Qt::AlignCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return option;
    }
    // The lines of the name in `width`, in the bold weight (the wider of the two).
    int textLines(int width) const
    {
        QTextLayout layout(text(), nameFont(true));
        layout.setTextOption(nameOption());
        int lines = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            ++lines;
        }
        layout.endLayout();
        return std::max(1, lines);
    }

    bool shown_ = false;
};

} // namespace

CategoryIconGroupList::CategoryIconGroupList(std::function<void(int)> onTap, QWidget *parent)
    : QScrollArea(parent)
    , onTap_(std::move(onTap))
    , content_(new QWidget)
    , column_(new QVBoxLayout(content_))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addStretch(1);
    setWidget(content_);
    content_->setAutoFillBackground(false);
}

void CategoryIconGroupList::setGroups(const QStringList &names, int shown)
{
    qDeleteAll(items_);
    items_.clear();
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new GroupItem(names[i], content_);
        connect(item, &QAbstractButton::clicked, this, [this, i] {
            if (onTap_)
                onTap_(i);
        });
        column_->insertWidget(i, item);
        items_.append(item);
    }
    setShown(shown);
}

void CategoryIconGroupList::setShown(int shown)
{
    shown_ = shown;
    for (int i = 0; i < items_.size(); ++i)
        static_cast<GroupItem *>(items_[i])->setShown(i == shown);
}

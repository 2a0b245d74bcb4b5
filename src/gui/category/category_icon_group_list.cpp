#include "gui/category/category_icon_group_list.h"

#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QAbstractButton>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <cmath>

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
        // The height follows the width the column gives (heightForWidth); a fixed vertical
        // policy would cap the row at the hint's height, worked out for another width.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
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
        const QFontMetrics metrics(nameFont(true));
        const int hintWidth = std::min(metrics.horizontalAdvance(text()), 160) + 2 * kGroupPadding;
        return { hintWidth, heightForWidth(hintWidth) };
    }
    // One line: the layout asks heightForWidth for the row's real height.
    QSize minimumSizeHint() const override
    {
        return { 0, QFontMetrics(nameFont(true)).height() + 2 * kGroupPadding };
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        QTextLayout layout(text(), nameFont(true));
        const double lines = layOut(layout, w - 2 * kGroupPadding);
        return int(std::ceil(lines)) + 2 * kGroupPadding;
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
        p.setPen(shown_ ? theme.colorScheme.secondary : theme.textMain);
        // Laid out here rather than by `drawText`, which cuts the lines that pass its box.
        const QRectF box
            = QRectF(rect()).adjusted(kGroupPadding, kGroupPadding, -kGroupPadding, -kGroupPadding);
        QTextLayout layout(text(), nameFont(shown_));
        const double height = layOut(layout, int(box.width()));
        layout.draw(&p, QPointF(box.left(), box.top() + (box.height() - height) / 2));
    }

private:
    QFont nameFont(bool bold) const
    {
        TextStyle style = AppTheme::current().bodyMedium;
        style.weight = bold ? QFont::Bold : QFont::Normal;
        return style.font();
    }
    // Lays the name out in lines of `width`, centred, wrapped between words and inside a word too
    // long for the column (a name never runs past the column's edge); gives the lines' height.
    double layOut(QTextLayout &layout, int width) const
    {
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        double y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return y;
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

/*
 * Draws one member cell: the avatar circle at the top, the chosen mark over it and the name
 * painted beneath. The avatar and the mark are child widgets that let the mouse through, so this
 * widget alone handles taps. `avatarSize` ties the parts together, since `placeAvatar` positions
 * both children by it and `paintEvent` starts the name below it. A tap only runs the callback; the
 * look changes when the owner calls `setSelected`.
 */
#include "gui/bookmanage/book_member_for_choose.h"

#include "gui/kit/circle_image.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/tappable.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Counted in `contentHeight` and used again in `paintEvent`; both must agree or the name is cut
// off.
constexpr int kNameGap = 6;
// The avatar's placeholder while there is no picture.
const QColor kPlaceholder(0xE0, 0xE0, 0xE0);

} // namespace

// The chosen look over the avatar: a dark translucent circle with a white check mark.
class BookMemberForChoose::Mark : public QWidget
{
public:
    explicit Mark(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 128));
        p.drawEllipse(QRectF(rect()));
        // The check takes half the circle, centred: in a circle of 64 it is 32 wide and starts at
        // 16.
        const double check = width() * 0.5;
        Icons::paint(&p, QRectF((width() - check) / 2, (height() - check) / 2, check, check),
            Icons::kCheck, Qt::white);
    }
};

// The mark is created after the avatar, and later siblings lie on top, so the order of these two
// members matters.
BookMemberForChoose::BookMemberForChoose(
    const BookMember &member, bool selected, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , member_(member)
    , selected_(selected)
    , onTap_(std::move(onTap))
    , avatar_(new CircleImage(kAvatarSize, kPlaceholder, member.avatar, QColor(), {}, {}, this))
    , mark_(new Mark(this))
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("bookMemberForChoose"));
    setCursor(Qt::PointingHandCursor);
    // A Tab stop, chosen by Return, Enter or Space as by a tap.
    setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
    setAccessibleName(member_.name.isEmpty() ? member_.id : member_.name);
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    mark_->setVisible(selected_);
    placeAvatar();
}

void BookMemberForChoose::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    mark_->setVisible(selected_);
}

int BookMemberForChoose::avatarSize() const
{
    // A width of 40 gives 40 and a width of 100 gives 64; the lower bound keeps the size at 1
    // before the cell has a width.
    return std::clamp(width(), 1, kAvatarSize);
}

QFont BookMemberForChoose::nameFont() const
{
    TextStyle style = AppTheme::current().bodySmall;
    style.weight = QFont::Bold;
    return style.font();
}

QString BookMemberForChoose::shownName() const
{
    const QString name = member_.name.isEmpty() ? member_.id : member_.name;
    return QFontMetrics(nameFont()).elidedText(name, Qt::ElideRight, width());
}

// Takes the width as an argument because layouts ask for heights before the widget has that size.
int BookMemberForChoose::contentHeight(int width) const
{
    return std::min(width, int(kAvatarSize)) + kNameGap + QFontMetrics(nameFont()).height();
}

int BookMemberForChoose::heightForWidth(int width) const
{
    // Twice the width normally wins: 64 gives 128. In a very narrow cell the content may need
    // more: at width 20 with a text height of 16 it is 20 + 6 + 16 = 42, not 40.
    return std::max(2 * width, contentHeight(width));
}

QSize BookMemberForChoose::sizeHint() const
{
    return { kAvatarSize, heightForWidth(kAvatarSize) };
}

QSize BookMemberForChoose::minimumSizeHint() const
{
    return { 24, contentHeight(24) };
}

void BookMemberForChoose::placeAvatar()
{
    const int size = avatarSize();
    const QRect circle((width() - size) / 2, 0, size, size);
    // `setGeometry` is bounded by the minimum and maximum size, so the fixed size is updated
    // first.
    avatar_->setFixedSize(size, size);
    avatar_->setGeometry(circle);
    mark_->setGeometry(circle);
}

void BookMemberForChoose::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAvatar();
}

void BookMemberForChoose::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeData &theme = AppTheme::current();
    p.setFont(nameFont());
    p.setPen(theme.textMain);
    const int top = avatarSize() + kNameGap;
    p.drawText(QRect(0, top, width(), QFontMetrics(nameFont()).height()),
        Qt::AlignHCenter | Qt::AlignTop, shownName());
    if (hasKeyboardFocus(this)) {
        p.setRenderHint(QPainter::Antialiasing);
        paintFocusOutline(p, QRectF(rect()).adjusted(1, 1, -1, -1), 8);
    }
}

void BookMemberForChoose::keyPressEvent(QKeyEvent *event)
{
    // The tap may make the list anew and delete this widget: nothing of it is touched after.
    if (!tappable_keys::tapByKey(event, onTap_))
        QWidget::keyPressEvent(event);
}

void BookMemberForChoose::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from passing to the parent and makes the release arrive here.
    event->accept();
}

void BookMemberForChoose::mouseReleaseEvent(QMouseEvent *event)
{
    // The callback comes last, since it may delete this widget.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

void BookMemberForChoose::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The name is measured and shortened at paint time, so a repaint is enough to refresh it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        update();
}

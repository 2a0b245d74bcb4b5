#include "gui/book/book_member_item_widget.h"

#include "base/intl/s.h"
#include "gui/bookmanage/book_labels.h"
#include "gui/kit/buttons.h"
#include "gui/kit/circle_image.h"
#include "gui/kit/option_item.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The member's name on one line, cut with an ellipsis where the row has no room for all of it:
// the row's button and the page's width come first. The label's text stays the whole name.
class MemberNameLabel : public QLabel
{
public:
    explicit MemberNameLabel(const QString &name)
        : QLabel(name)
    {
        setTextFormat(Qt::PlainText);
    }

    QSize minimumSizeHint() const override { return { 0, QLabel::minimumSizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect box = contentsRect();
        style()->drawItemText(&painter, box, int(alignment()), palette(), isEnabled(),
            fontMetrics().elidedText(text(), Qt::ElideRight, box.width()), foregroundRole());
    }
};

} // namespace

BookMemberItemWidget::BookMemberItemWidget(const Book &book, const BookMember &member,
    const QString &userId, std::function<void(const QString &)> onQuit, QWidget *parent)
    : QWidget(parent)
    , action_(book_detail_rules::memberAction(book, member.id, userId))
    , name_(new MemberNameLabel(member.name))
{
    setObjectName(QStringLiteral("bookMemberRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    row->addWidget(buildCircleImage(48, QColor(0xE0, 0xE0, 0xE0), member.avatar, QColor(), {}, {}));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // The page builds its member rows once per load, so the name follows a theme switch itself.
    bindTextStyle(name_, [] {
        TextStyle style = rowTitleStyle();
        style.weight = QFont::Bold;
        return style;
    });
    name_->setTextInteractionFlags(Qt::NoTextInteraction);
    texts->addWidget(name_);
    if (member.id == book.userid) {
        auto *label = new QHBoxLayout;
        label->addWidget(new BookOwnerHidden);
        label->addStretch(1);
        texts->addLayout(label);
    }
    row->addLayout(texts, 1);
    const S &s = S::current();
    if (action_ != book_detail_rules::MemberAction::None) {
        const QString text = action_ == book_detail_rules::MemberAction::Remove
            ? s.common_remove()
            : s.book_member_quit();
        const QString memberId = member.id;
        button_ = NXAlertButton::small(text, [onQuit, memberId] {
            if (onQuit)
                onQuit(memberId);
        });
        button_->setObjectName(QStringLiteral("memberAction"));
        row->addWidget(button_);
    }
}

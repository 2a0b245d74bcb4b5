#pragma once

#include "base/book/book_detail_rules.h"
#include "base/records/book.h"
#include "base/records/book_member.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

// A member's row on the book's settings page: the avatar (a light-grey circle without one), the
// name in bold, the blue "Creator" label on the owner's row, and at the right "Remove" (the owner
// on another member's row) or "Quit" (a member on his own row), which calls `onQuit` with the
// member's id.
class BookMemberItemWidget : public QWidget
{
    Q_OBJECT
public:
    BookMemberItemWidget(const Book &book, const BookMember &member, const QString &userId,
        std::function<void(const QString &memberId)> onQuit, QWidget *parent = nullptr);

    book_detail_rules::MemberAction action() const { return action_; }
    // The row's button, null when it has none.
    QAbstractButton *button() const { return button_; }
    QLabel *nameLabel() const { return name_; }

private:
    book_detail_rules::MemberAction action_;
    QAbstractButton *button_ = nullptr;
    QLabel *name_;
};

#pragma once

#include "base/records/book_member.h"

#include <QWidget>

#include <functional>

class CircleImage;

// A member of a book to choose (the statistics' member filter): the member's avatar as a circle
// of 64 across (narrower when the cell is; the plain light-grey circle without an avatar, the
// picture decoded at its drawn size), covered by a dark translucent circle with a white check
// mark while `selected`, and the member's name under it in bold small text, cut with an ellipsis
// (the id when the member has no name). A tap anywhere runs `onTap`, and so do Return,
// Enter and Space while it holds the keys (a Tab stop, outlined then). It keeps no state of its
// own: the filter sets `selected` after a choice.
//
// It fills the cell of the member grid, twice as high as wide, its content at the top.
class BookMemberForChoose : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 64;

    BookMemberForChoose(const BookMember &member, bool selected, std::function<void()> onTap,
        QWidget *parent = nullptr);

    const BookMember &member() const { return member_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    // The name as drawn at the current width.
    QString shownName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Mark;
    int avatarSize() const;
    int contentHeight(int width) const;
    QFont nameFont() const;
    void placeAvatar();

    BookMember member_;
    bool selected_;
    std::function<void()> onTap_;
    CircleImage *avatar_;
    QWidget *mark_;
};

#pragma once

#include "base/book/user_session.h"
#include "base/records/book.h"

#include <QImage>
#include <QWidget>

#include <functional>

class IconButton;

// What a book tile shows and does besides its book. Fields in alphabetical order.
struct BookItemOptions
{
    // Taps on hidden books and on the current book reach `onClick` too.
    bool allowAny = false;
    // The check mark at the right middle, 12 from the edge, instead of at the bottom right, 24
    // from the edges.
    bool checkAtRight = false;
    // Corner radius 12 instead of 8.
    bool large = false;
    // Runs on a tap that passes the tap rules (`bookTileTap`).
    std::function<void(const Book &book)> onClick {};
    // When given, a more button (vertical dots) at the top right runs it.
    std::function<void(const Book &book)> onMore {};
    // A check mark on the tile.
    bool selected = false;
};

// The cover tile of a book, the same wherever books are shown as tiles (the book list, the join
// page, the statistics' book filter): the cover picture filling the tile and darkened by the
// theme's image overlay (white texts), or a plain card in the theme's card colour (body texts)
// for a plain cover; the name in 16 bold; for 2 or more members a row with a group icon and
// the count; the more button and the check mark as the options say. The picture is decoded at
// the tile's size times the device pixel ratio and decoded again when the tile is resized; until
// it is there (and when it cannot be fetched) the packaged default cover fills the tile.
//
// A tap on a hidden book shows "Cannot select hidden ledgers", on the current book of `session`
// does nothing, unless `allowAny`. With `onClick` the tile is a Tab stop, outlined while it holds
// the keys and tapped by Return, Enter or Space.
class BookItemWidget : public QWidget
{
    Q_OBJECT
public:
    BookItemWidget(
        Book book, BookItemOptions options, UserSession &session, QWidget *parent = nullptr);

    const Book &book() const { return book_; }
    void setBook(Book book);
    bool isSelected() const { return options_.selected; }
    void setSelected(bool selected);

    // The cover address drawn as a picture; empty for a plain cover.
    QString coverAddress() const;
    // The picture drawn: the cover's own, or the default cover while that is not there; null
    // for a plain cover.
    const QImage &coverImage() const { return cover_; }
    // Whether the cover's own picture is drawn (not the default cover in its place).
    bool showsOwnCover() const { return ownCover_; }
    // The size in device pixels the picture is decoded at.
    QSize decodeSize() const;
    // The more button; null without `onMore`.
    IconButton *moreButton() const { return more_; }
    // Where the check mark is drawn (empty when not selected).
    QRectF checkRect() const;
    // Where the member row (group icon and count) is drawn; empty when the book shows none.
    QRectF memberRowRect() const;
    // Colour of the texts and icons: white over a picture, the body colour on a plain card.
    QColor textColor() const;

    // Keeps the tile at `ratio` (width to height) in layouts, but never lower than its name and
    // member row need; 0: no ratio (the default).
    void setAspectRatio(double ratio);
    double aspectRatio() const { return ratio_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return ratio_ > 0; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadCover();
    void updateMore();
    void tap();
    double radius() const { return options_.large ? 12 : 8; }
    QRectF nameRect() const;
    // The least height that shows the name and the member row with the padding below them.
    int contentHeight() const;

    Book book_;
    BookItemOptions options_;
    UserSession &session_;
    IconButton *more_ = nullptr;
    QImage cover_;
    bool ownCover_ = false;
    bool pressed_ = false;
    double ratio_ = 0;
};

#pragma once

#include "base/bookmanage/book_tile_rules.h"
#include "base/records/book.h"
#include "gui/kit/nx_label_widget.h"

#include <QColor>
#include <QList>
#include <QString>

class QPainter;
class QRectF;
class QWidget;

// The small coloured tags of books, one look everywhere (`BaseListLabelWidget`): the text at
// size 10 in the label's colour on a tint of it, or, inverted, white on the full colour.

// "Initial Book": the local initial book (id -1).
class BookLabelInitial : public BaseListLabelWidget
{
    Q_OBJECT
public:
    static QColor labelColor() { return QColor(0x12, 0xAA, 0x9C); }
    explicit BookLabelInitial(bool inverted = false, QWidget *parent = nullptr);
};

// "Shared": a book with more than one member.
class BookLabelShared : public BaseListLabelWidget
{
    Q_OBJECT
public:
    static QColor labelColor() { return QColor(0x37, 0x92, 0xFA); }
    explicit BookLabelShared(bool inverted = false, QWidget *parent = nullptr);
};

// "Hidden": a book whose "visible" is not 1.
class BookLabelHidden : public BaseListLabelWidget
{
    Q_OBJECT
public:
    static QColor labelColor() { return QColor(0x88, 0x4A, 0x39); }
    explicit BookLabelHidden(bool inverted = false, QWidget *parent = nullptr);
};

// "Creator": the owner's row in a book's member list, where it is shown inverted.
class BookOwnerHidden : public BaseListLabelWidget
{
    Q_OBJECT
public:
    static QColor labelColor() { return QColor(0x32, 0x6B, 0xEB); }
    explicit BookOwnerHidden(bool inverted = true, QWidget *parent = nullptr);
};

// The label row of a book: its labels (`bookLabelKinds`) and, for 2 or more members, the member
// count ("3 Members").
class BookLabelWrapper
{
public:
    // The row as a widget, or null when nothing applies (no row at all).
    static QWidget *newLayout(const Book &book, QWidget *parent = nullptr);

    // What the row shows: each label's text and colour, then the member text (empty: none).
    struct Label
    {
        QString text;
        QColor color;
    };
    static QList<Label> labelsOf(const Book &book);
    static QString memberText(const Book &book);

    // Paints the row (not inverted) from the left of `area`, centred in its height, as the
    // widget row looks; rows of painted lists use it. Nothing when nothing applies.
    static void paint(QPainter *painter, const QRectF &area, const Book &book);
};

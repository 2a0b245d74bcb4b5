#pragma once

#include <QHash>
#include <QString>
#include <QStyledItemDelegate>

class BillListModel;
class QFontMetrics;
struct BillListRowData;

// Paints the rows of a `BillListModel`: bill rows in their four arrangements and group headers,
// each group reading as one card (headers rounded at the top, the last row of a group at the
// bottom). Sizes are cached per kind of row (header with or without hint; bill row by
// arrangement and tag line), so a long list never measures a row twice.
//
// Bill row, from the left: the prefix (type dot, category icon box, or a blank), the title
// (struck through when reimbursed, "[Not Synchronized]" after it), the amount at the right in the
// colour of its display type; under them the icons line (flag label, date, thumbnail, members
// icon, remark) and the information run; the tag line (book chip, flag label, tags) last.
// The rows of an import preview and of an installment plan (`BillSideRowContent`) have a marker
// (type dot or number in the plan), the title over thumbnail, flag, date and remark, the tags on
// one line, and the amount over the account text.
class BillItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Sizes of a bill row.
    static constexpr int kPaddingH = 16;
    static constexpr int kPaddingV = 12;
    static constexpr int kTitleLine = 22;
    static constexpr int kSecondLine = 18;
    static constexpr int kTagLine = 18; // 2 of margin and the chips
    static constexpr int kLineGap = 4;
    static constexpr int kHeaderTopMargin = 12;
    static constexpr int kThumbnailSize = 12;
    // The check box of selection mode: 18 square, 16 clear at its left and 12 at its right.
    static constexpr int kCheckBoxSize = 18;

    // Where the check box of a bill row in `rowRect` lies; a tap there toggles it.
    static QRect checkBoxRect(const QRect &rowRect);

    explicit BillItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // What a group header without hint shows in `width`: the title, 8 of gap and the right-hand
    // figures. Both whole when they fit; else the title stays whole while the figures, elided
    // from the left (their labels first), keep an ellipsis and their last amount; narrower, the
    // figures keep that much and the title elides down to its first word (the date) and an
    // ellipsis; narrower still the title keeps that and the figures take what is left.
    struct HeaderFit
    {
        QString title;
        int titleWidth = 0;
        QString right;
        int rightWidth = 0;
    };
    static HeaderFit fitHeader(
        const QFontMetrics &metrics, const QString &title, const QString &right, int width);
    // The header's font: 14 pixels, or as little as 12 where title and figures would not both be
    // whole at 14 (a narrow list), the largest that keeps both whole.
    static QFont headerFont(const QString &title, const QString &right, int width);
    // Whether a group header without hint takes two lines in `width` (its text's room): title
    // and figures do not both fit whole even at 12 pixels, so the title goes on the first line
    // and the figures on the second.
    static bool headerTwoLine(const QString &title, const QString &right, int width);
    // The figures' font on the second line of a two-line header: 14 pixels, or as little as 12
    // where they would not fit `width` whole.
    static QFont headerFiguresFont(const QString &right, int width);
    // The title a group header without hint paints in `width`, on one line or two.
    static QString headerTitleShown(const QString &title, const QString &right, int width);

    // The height of a row (cached per kind) painted `width` wide; a group header takes a second
    // line in a narrow row. Without a width a header keeps to one line.
    int rowHeight(const BillListRowData &row, int width = 0) const;
    // How many times a row height was computed rather than read from the cache (tests).
    int measuredKinds() const { return int(heights_.size()); }

    // Paints one row into `rect` (also used by views that are not lists: the screenshots). With
    // `checkBox` the prefix is the check box of selection mode.
    void paintRow(QPainter *painter, const QRect &rect, const BillListRowData &row, int iconStyle,
        bool withDivider, bool withPrefixDot, bool hovered, bool checkBox = false) const;

private:
    void paintHeader(
        QPainter *painter, const QRect &rect, const BillListRowData &row, bool hovered) const;
    void paintBill(QPainter *painter, const QRect &rect, const BillListRowData &row, int iconStyle,
        bool withDivider, bool withPrefixDot, bool hovered, bool checkBox) const;
    // The import preview and installment plan rows.
    void paintSide(QPainter *painter, const QRect &rect, const BillListRowData &row) const;
    static int sideSecondLine(const BillListRowData &row);
    static int kindKey(const BillListRowData &row, bool twoLine);
    static bool twoLineAt(const BillListRowData &row, int width);

    mutable QHash<int, int> heights_;
};

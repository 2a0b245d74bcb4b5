#pragma once

#include "gui/theme/app_theme.h"

#include <QAbstractListModel>
#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QAbstractItemView;

// The state a row is painted in.
struct ListRowPaintState
{
    bool hovered = false;
    bool pressed = false;
    double devicePixelRatio = 1.0;
};

// How one row of a list sheet looks: a list tile (leading picture or icon, title, subtitle,
// trailing text, check mark, arrow), or a row that paints itself. Rows are descriptions, not
// widgets: the list paints the rows that are in view, so a long list costs no more than a
// short one. Fields in alphabetical order.
struct ListSheetRow
{
    // A check-circle icon in the theme's secondary colour at the end.
    bool checked = false;
    // A 0.5 line in the divider colour along the top edge.
    bool dividerTop = false;
    // 0: 56, or 68 with a subtitle (taller when the subtitle wraps, see
    // `ListSheetDelegate::rowHeight`).
    int height = 0;
    // An icon-font glyph drawn in `leadingColor` (invalid: the medium body colour), when there is
    // no `leadingUrl`.
    QString leadingGlyph {};
    QColor leadingColor {};
    // Leading box size (both directions).
    int leadingSize = 32;
    // A picture address (see `NetworkImageCache`), drawn to cover the leading box.
    QString leadingUrl {};
    // A row that paints itself in the given rectangle; nothing else of this description is used
    // but `height`.
    std::function<void(QPainter *, const QRect &, const ListRowPaintState &)> paint {};
    QString subtitle {};
    QString title {};
    // None: the theme's medium body style.
    std::optional<TextStyle> titleStyle {};
    // A right-pointing arrow at the very end.
    bool trailingArrow = false;
    QString trailingText {};

    // The height at a width that holds the subtitle on one line.
    int rowHeight() const { return height > 0 ? height : (subtitle.isEmpty() ? 56 : 68); }
};

// The model of a list sheet: its item rows, described on demand by `rowAt`, and one final empty
// spacer row.
class ListSheetModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kSpacerHeight = 8;

    explicit ListSheetModel(QObject *parent = nullptr);

    // Replaces the rows: `count` items described by `rowAt(index)`.
    void setRows(int count, std::function<ListSheetRow(int)> rowAt);
    int itemCount() const { return count_; }
    bool isSpacer(int row) const { return row == count_; }
    ListSheetRow rowAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int count_ = 0;
    std::function<ListSheetRow(int)> rowAt_;
};

// Paints `ListSheetRow`s; pictures are taken from `NetworkImageCache`, and the view repaints
// when one arrives.
class ListSheetDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ListSheetDelegate(QAbstractItemView *view);

    // Set on the view once a key moved its current row: from then on the current row is drawn
    // as a hovered one while the view has the focus.
    static constexpr const char *kKeyMovedProperty = "nelvoxListKeyMoved";

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Paints a list tile; other views (the option list of a dialog) reuse it.
    static void paintRow(QPainter *painter, const QRect &rect, const ListSheetRow &row,
        const ListRowPaintState &state);
    // The height of `row` in a list `width` wide: its own height when it sets one, else
    // `rowHeight()`, taller when the subtitle wraps onto more lines.
    static int rowHeight(const ListSheetRow &row, int width);
    // The subtitle's lines in a row `width` wide: wrapped at word boundaries (anywhere in a
    // text without blanks), at most three, the third cut with an ellipsis only when even three
    // lines cannot hold it.
    static QStringList subtitleLines(const ListSheetRow &row, int width);

private:
    QAbstractItemView *view_;
};

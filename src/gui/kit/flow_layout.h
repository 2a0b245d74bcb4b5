#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// A layout that places its items in rows, left to right, starting a new row when the next item
// does not fit (the chips of tag groups and of the chosen tags). Items keep their size hint;
// an item wider than the row is given the row's width (a chip then shortens its text). With
// `Qt::AlignRight` each row is pushed to the right end. The height follows the width
// (`hasHeightForWidth`), so a flow inside a vertical layout takes the rows it needs.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    void setRowAlignment(Qt::Alignment alignment) { rowAlignment_ = alignment; }
    int horizontalSpacing() const { return hSpacing_; }
    int verticalSpacing() const { return vSpacing_; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // Removes and deletes every item and its widget.
    void clear();

private:
    int doLayout(const QRect &rect, bool testOnly) const;

    QList<QLayoutItem *> items_;
    int hSpacing_;
    int vSpacing_;
    Qt::Alignment rowAlignment_ = Qt::AlignLeft;
};

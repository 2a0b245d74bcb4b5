#pragma once

#include <QWidget>

#include <functional>

class ThemedGlyph;

// The header above the month rows, on the card background with rounded top corners: "Month"
// with the sort icon (a tap calls `onOrder` with the negated order flag), "Discrepancy" with an
// info icon (a tap explains it in a dialog) and "Balance", in the ratio 2 : 3 : 3.
class AssetSnapshotGroupWidget : public QWidget
{
    Q_OBJECT
public:
    AssetSnapshotGroupWidget(
        bool descending, std::function<void(bool)> onOrder, QWidget *parent = nullptr);

    void tapMonth();
    void tapDiff();
    ThemedGlyph *sortIcon() const { return sortIcon_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool descending_;
    std::function<void(bool)> onOrder_;
    ThemedGlyph *sortIcon_;
};

#pragma once

#include "base/records/asset.h"

#include <QWidget>

#include <functional>
#include <optional>

// What an account row offers besides a tap. Without hide and sort there is no action menu, even
// with edit or delete (the row of a picker).
struct AssetRowActions
{
    std::function<void(const Asset &)> onTap {};
    std::function<void(const Asset &)> onEdit {};
    std::function<void(const Asset &)> onDelete {};
    std::function<void(const Asset &)> onHide {};
    std::function<void(const Asset &)> onSort {};
    bool showHideLabel = true;
    // The look of a multiple choice: a check box at the row's end showing this value (a tap on
    // the row, `onTap`, changes it).
    std::optional<bool> selected {};

    bool hasMenu() const { return bool(onHide) || bool(onSort); }
};

// One account of a list: the common row (icon, name with its labels, balance) or, for a credit
// card, the credit row (name and balance, the available-credit bar, the repayment reminder, the
// labels and the available amount). A card surface with a divider on top, the bottom corners
// rounded on the last account of a group. The slide actions of a touch screen are a context menu
// here (right click, or the "more" button shown while the pointer is over the row), with the same
// actions in the same order.
class AssetItemWidget : public QWidget
{
    Q_OBJECT
public:
    AssetItemWidget(const Asset &asset, AssetRowActions actions, QWidget *parent = nullptr);

    const Asset &asset() const { return asset_; }
    // The actions of the menu, in order ("Edit", "Delete", "Hide"/"Cancel Hide", "Sort").
    QStringList menuTexts() const;
    void openMenu(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QWidget *buildLabels();
    Asset asset_;
    AssetRowActions actions_;
    QWidget *more_ = nullptr;
};

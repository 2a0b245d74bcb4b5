#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;
class QWidget;

// The sheet over a confirmed import: "导入成功！" with an activity indicator while a
// synchronisation runs, a tile saying whether the imported bills are still being synchronised
// (it follows `syncStateProvider`), a tile pointing to the past imports, and "Got it", which
// closes the sheet and then runs `afterClose` (the preview page closes itself).
class ImportSuccessSheet : public QWidget
{
    Q_OBJECT
public:
    explicit ImportSuccessSheet(std::function<void()> afterClose, QWidget *parent = nullptr);

    // The text of the synchronisation tile.
    const QString &syncText() const { return syncText_; }
    QWidget *syncIndicator() const { return indicator_; }
    // The button's press.
    void confirm();

private:
    void showSync(bool syncing);

    std::function<void()> afterClose_;
    QWidget *indicator_;
    QString syncText_;
    QVBoxLayout *syncBox_ = nullptr;
    QWidget *syncTile_ = nullptr;
};

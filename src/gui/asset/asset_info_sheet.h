#pragma once

#include "base/records/asset.h"

#include <QWidget>

#include <functional>

class SheetTitleWidget;

// The information sheet of an account, opened from the settings action of its detail page: the
// title "Asset Details" with "Delete" in the error colour, then the account's fixed facts
// (asset_info_facts: bank, initial amount, creation date, counted in totals, remark), one row
// each; a tap on the remark copies it.
class AssetInfoSheet : public QWidget
{
    Q_OBJECT
public:
    AssetInfoSheet(const Asset &asset, std::function<void()> onDelete, QWidget *parent = nullptr);

    SheetTitleWidget *titleWidget() const { return title_; }
    // The "Delete" action of the title row.
    QWidget *deleteAction() const;
    // The rows as "title: value", in order (tests).
    QStringList rowTexts() const;

    // Opens the sheet over `context`; its delete action closes the sheet and runs `onDelete`.
    static void show(QWidget *context, const Asset &asset, std::function<void()> onDelete);

private:
    std::function<void()> onDelete_;
    SheetTitleWidget *title_;
    QStringList rows_;
};

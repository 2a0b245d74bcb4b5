#pragma once

#include "base/records/import_pack.h"
#include "gui/kit/option_item.h"

#include <functional>

class NXAlertButton;

// One past import as a card: the pack's name; "File: <name>" ("文件：<name>") when the pack knows
// its file; its time with seconds, two spaces and the number of bills; at the right a small
// "Delete" and an arrow. A tap outside the button opens the pack's bills ("BillListByImportPack").
class ImportPackItemWidget : public RowSurface
{
    Q_OBJECT
public:
    ImportPackItemWidget(const ImportPack &pack, std::function<void(const ImportPack &)> onDelete,
        QWidget *parent = nullptr);

    NXAlertButton *deleteButton() const { return delete_; }
    // The texts shown, top to bottom.
    QStringList lines() const;

private:
    ImportPack pack_;
    NXAlertButton *delete_;
    QList<QLabel *> lines_;
};

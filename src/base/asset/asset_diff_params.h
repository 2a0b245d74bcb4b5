#pragma once

#include "base/utils/json.h"

#include <QString>
#include <QtGlobal>

// What the balance adjustment page answers when a difference bill is wanted: its category (-1:
// none chosen), its bill mark bits (1: not in income and expense totals, 2: not in budgets)
// and its remark, already trimmed. The account editor sends `toJson()` as the submit call's
// "diffparams".
struct AssetDiffParams
{
    qint64 cateid = -1;
    qint64 billflag = 0;
    QString remark;

    // {"cateid", "billflag"}, then "remark" only when it is not empty.
    Json toJson() const;
};

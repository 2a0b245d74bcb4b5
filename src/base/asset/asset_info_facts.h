#pragma once

#include "base/records/asset.h"

#include <QList>
#include <QString>

// The fixed facts of an account that its information sheet lists, in order, each as a title and
// a value in the display language:
// - "Bank" with the bank's name: only the sub-types that carry a bank (12 and 21) with one set;
// - "Initial Amount": only when the extra data holds one, as money text with the sign of the
//   account's currency (the base currency when it names none);
// - "Create time": the creation date as "yyyy-MM-dd" (local);
// - "Include in Total Assets": "Yes" when counted, else "No";
// - "Remark": only when not empty (the row that copies it to the clipboard).
namespace asset_info_facts {

struct Fact
{
    enum class Kind : quint8 { Bank, InitMoney, CreateTime, InCount, Remark };
    Kind kind;
    QString title;
    QString value;
};

QList<Fact> of(const Asset &asset);

} // namespace asset_info_facts

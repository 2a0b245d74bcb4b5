#pragma once

#include "base/records/ibean.h"

#include <QString>

// One bank of the server's bank list, kept in the table "bank".
class Bank : public IBean
{
public:
    QString icon; // logo, copied into the account's icon
    QString name; // copied into the bank of the account's extra data
    QString c; // colour, copied into the account's colour
    QString name2;
    QString name3;
    // The kind of bank list the bank belongs to; read from "type", written as "type2" (the
    // table column the bank chooser selects by). "" when absent.
    QString type = QStringLiteral("");

    // "name" must be a text.
    static Bank fromJson(const Json &map);
    Json toJson() const override;
};

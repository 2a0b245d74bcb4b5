#pragma once

#include "base/records/stat/base_stat.h"

#include <QString>

// The totals of the bills of one book member.
class MemberStat : public BaseStat
{
public:
    MemberStat() = default;
    MemberStat(QString userid, QString userName)
        : userid(std::move(userid))
        , userName(std::move(userName))
    { }

    QString userid;
    QString userName;
};

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The seeds of a randomised test: `defaults` (what CI runs), or those the environment variable
// `variable` lists: seeds and ranges separated by commas ("7", "1-200", "3,10-12").
inline std::vector<quint32> seedsFromEnvironment(
    const char *variable, std::vector<quint32> defaults)
{
    const QString text = qEnvironmentVariable(variable).trimmed();
    if (text.isEmpty())
        return defaults;
    std::vector<quint32> seeds;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = item.trimmed().split(QLatin1Char('-'));
        bool okFrom = false;
        bool okTo = true;
        const quint32 from = range.first().toUInt(&okFrom);
        const quint32 to = range.size() == 2 ? range.last().toUInt(&okTo) : from;
        if (!okFrom || !okTo || range.size() > 2 || to < from) {
            ADD_FAILURE() << variable << ": cannot read \"" << item.toStdString() << '"';
            return defaults;
        }
        for (quint32 seed = from; seed <= to && seed >= from; ++seed)
            seeds.push_back(seed);
    }
    return seeds.empty() ? defaults : seeds;
}

// Names the instances of a test over seeds "seed_<n>".
struct SeedParamName
{
    std::string operator()(const ::testing::TestParamInfo<quint32> &info) const
    {
        return "seed_" + std::to_string(info.param);
    }
};

/*
 * Supplies the built-in release notes and flattens them into the rows of a list.
 * `ChangeLogContent::current()` builds a new value on each call, and `changeLogRows` walks its
 * four lists in a fixed order, putting a heading row before the entries of each one. The name and
 * colour lookups stand apart from that path and depend on the enum value alone.
 */
#include "base/settings/change_log.h"

#include "base/config/server_host_config.h"
#include "base/utils/package_utils.h"

QString changeLogGroupName(ChangeLogGroup group)
{
    switch (group) {
    case ChangeLogGroup::article:
        return QStringLiteral("ChangeLogGroup.article");
    case ChangeLogGroup::newlog:
        return QStringLiteral("ChangeLogGroup.newlog");
    case ChangeLogGroup::improvedlog:
        return QStringLiteral("ChangeLogGroup.improvedlog");
    case ChangeLogGroup::fixlog:
        return QStringLiteral("ChangeLogGroup.fixlog");
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that check
    // enum switches can point out a group added without a name.
    return QString();
}

QColor changeLogGroupColor(ChangeLogGroup group)
{
    switch (group) {
    case ChangeLogGroup::article:
        return QColor(0x6D, 0x24, 0xDA);
    case ChangeLogGroup::newlog:
        return QColor(0x25, 0xB8, 0x7A);
    case ChangeLogGroup::improvedlog:
        return QColor(0x37, 0x92, 0xFA);
    case ChangeLogGroup::fixlog:
        return QColor(0xEB, 0x59, 0x5E);
    }
    return QColor();
}

ChangeLogContent ChangeLogContent::current()
{
    QString host = ServerHostConfig::getCurrentHost();
    // The path is appended without a leading slash, so a host with or without its final "/" gives
    // the same address.
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return {
        .articles = {
            { QStringLiteral("《版本更新介绍》"),
                PackageUtils::beautyWebUrl(host + QStringLiteral("clientweb/versionintro")) },
            { QStringLiteral("《鸿蒙 NEXT 适配完成！》"),
                QStringLiteral("https://news.nelvox.example/articles/harmonyos-next") },
            { QStringLiteral("《纳沃工作日志 2024.09》"),
                QStringLiteral("https://www.nelvox.example/worklog/2024-09") },
        },
        .newlog = {
            { QStringLiteral("搜索支持筛选资产和标签"), {} },
            { QStringLiteral("分期、退款、周期记账支持标签"), {} },
        },
        .improvedlog = {
            { QStringLiteral("加快图片上传速度"), {} },
            { QStringLiteral("调整图片上传策略，解决极端情况下因为 DNS 问题导致无法上传"), {} },
        },
        .fixlog = {
            { QStringLiteral("本周汇总柱状图比例异常"), {} },
            { QStringLiteral("标签数据在部分情况下无法正常加载"), {} },
        },
    };
}

QList<ChangeLogRow> changeLogRows(const ChangeLogContent &content)
{
    QList<ChangeLogRow> rows;
    const auto add = [&rows](ChangeLogGroup group, const QList<ChangeLogEntry> &entries) {
        if (entries.isEmpty())
            return;
        // The heading carries an empty entry. The built-in lists of 3, 2, 2 and 2 entries give 4
        // headings and 9 entries, 13 rows.
        rows.append({ group, true, {} });
        for (const ChangeLogEntry &entry : entries)
            rows.append({ group, false, entry });
    };
    add(ChangeLogGroup::article, content.articles);
    add(ChangeLogGroup::newlog, content.newlog);
    add(ChangeLogGroup::improvedlog, content.improvedlog);
    add(ChangeLogGroup::fixlog, content.fixlog);
    return rows;
}

#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The what's-new content of this build, built into the application: articles about the release
// and the lists of new features, improvements and fixes. Its texts are shown as written in
// every display language.
enum class ChangeLogGroup { article, newlog, improvedlog, fixlog };

// "ChangeLogGroup.article", ...
QString changeLogGroupName(ChangeLogGroup group);
// The group's dot colour: articles 6D24DA, new 25B87A, improved 3792FA, fixed EB595E.
QColor changeLogGroupColor(ChangeLogGroup group);

struct ChangeLogEntry
{
    QString text;
    // An article's address (web address or in-app link); empty for the other groups.
    QString url;
};

struct ChangeLogContent
{
    QList<ChangeLogEntry> articles;
    QList<ChangeLogEntry> newlog;
    QList<ChangeLogEntry> improvedlog;
    QList<ChangeLogEntry> fixlog;

    // This build's content; the first article is the version introduction of the API host in
    // use ("clientweb/versionintro" with the client query).
    static ChangeLogContent current();
};

// One row of the sheet: a group heading, or an entry of the group above it.
struct ChangeLogRow
{
    ChangeLogGroup group;
    bool heading = false;
    ChangeLogEntry entry {};
};

// The rows in display order: each group with entries as its heading followed by its entries;
// a group without entries gives no row, not even its heading.
QList<ChangeLogRow> changeLogRows(const ChangeLogContent &content);

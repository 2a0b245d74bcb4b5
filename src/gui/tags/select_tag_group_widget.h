#pragma once

#include "base/records/tag_group.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class Database;

// The sheet that picks one stored tag group ("Change group"): the user's groups in stored
// order, those in `leaveOut` left out, one row each; "No data" when none is left. A tap hands the
// group to `onSelect`; the caller closes the sheet.
class SelectTagGroupWidget : public QWidget
{
    Q_OBJECT
public:
    SelectTagGroupWidget(QSet<QString> leaveOut, std::function<void(const TagGroup &)> onSelect,
        Database *db = nullptr, const QString &userId = QString(), QWidget *parent = nullptr);

    const QList<TagGroup> &groups() const { return groups_; }

private:
    QList<TagGroup> groups_;
};

#pragma once

#include "base/records/ibean.h"

#include <QString>
#include <QStringList>

#include <optional>

// One question of the help page, with its answer, its steps, a detail link (an in-app link or a
// web address) and extra search words. Kept in the table "common_question", copied from the
// built-in questions file.
class CommonQuestion : public IBean
{
public:
    QString title;
    QString answer; // null: none
    std::optional<QStringList> steps; // one text of lines in the file and the table
    QString url; // null: none
    QString keywords; // null: none

    // None for a value that is not a map, or a map without "title" (or a null one). "steps"
    // is split at "\n" when present and not null. A member of the wrong kind throws
    // JsonTypeError.
    static std::optional<CommonQuestion> fromJson(const Json &map);
    // "title", "answer", "steps" (the lines joined with "\n", null without steps), "url",
    // "keywords".
    Json toJson() const override;

    bool operator==(const CommonQuestion &other) const
    {
        return title == other.title && answer == other.answer && steps == other.steps
            && url == other.url && keywords == other.keywords;
    }
};

#pragma once

#include "base/records/asset.h"
#include "base/records/tag.h"
#include "base/search/search_filters.h"

#include <QList>
#include <QString>

// The working filters of the search's filter panel: every filter but the keyword, the period
// and the books. They live as long as the panel, so reopening it shows the last choices,
// confirmed or not; only `confirm` hands copies to the page.
class MoreFilterState
{
public:
    // The chips of each group, in the panel's order; the types end with the debt marker.
    static QList<int> typeChips();
    static QList<int> imageChips();
    static QList<int> sourceChips();
    static QString typeTitle(int type);
    static QString imageTitle(int value);
    static QString sourceTitle(int source);

    // The working values (see MoreFilterChoice), with the texts of the two amount fields.
    MoreFilterChoice choice;
    QString minText;
    QString maxText;

    // An amount field edited: an empty (blank) text opens its end (-1); otherwise the end is
    // the text read as an amount with the locale's separators, 0 when it is no number.
    void setMinText(const QString &text);
    void setMaxText(const QString &text);
    // The amount row's clear button shows while min >= 0 or max > 0.
    bool showsClearMoney() const;
    // Empties both fields and opens both ends.
    void clearMoney();

    // One type only: the chosen chip's value (choosing it again keeps it).
    void chooseType(int type);
    void chooseImage(int value) { choice.image = ImageFilter(value); }
    void chooseSource(int source) { choice.source = SourceFilter(source); }
    bool isTypeChosen(int type) const { return choice.types.contains(type); }

    // The tags row's choice: a multiple-choice tags filter holding `tags` (empty: none chosen).
    void setTags(const QList<Tag> &tags);
    // The account chooser confirmed `assets` (empty: all accounts).
    void setAssets(const QList<Asset> &assets);
    // The accounts row's text: "" for none, the one account's name, or "Assets(n)".
    QString assetsName() const;

    // Reset: amounts, type, source, images and both switches back to their defaults; the
    // accounts and tags stay. Nothing is reported.
    void reset();
    // Confirm: an inverted range (min >= 0, max > 0, min > max) has its two ends and fields
    // swapped, as the period's are; copies of the working values to hand to the page.
    MoreFilterChoice confirm();
};

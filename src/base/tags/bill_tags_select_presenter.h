#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/tag.h"
#include "base/records/tag_group.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class Database;
class UserSession;

// The state of the tag selector of bills (and of the other forms that carry tags): the user's
// normal tags by group, searched by name in the database, the selection the user builds by
// tapping, and a new tag made from the search text.
//
// The selection starts as the opener's tags; a tapped tag is appended or removed, at most
// `kMaxTags` are held, and tags the selector does not show (archived, deleted) stay in it. Every
// change is written into `billTagsProvider` and then handed to `onSelectChanged`.
//
// The database list is refreshed from the server (the complete set, silently) when nothing is
// shown or the last such refresh is more than an hour old, through the presenter's
// `PageLoader`. Answers that come after the presenter is gone, or after a newer refresh began,
// are dropped (their local writes still happen); a failed refresh is only logged.
class BillTagsSelectPresenter : public QObject
{
public:
    static constexpr int kMaxTags = 8;
    static constexpr qint64 kRefreshSpanMs = 3'600'000;
    // Per-user settings key: when this selector last fetched the complete list (this device's
    // clock, milliseconds). The incremental refresh time "tags_refresh_time7" is the server's.
    static constexpr auto kSelectRefreshKey = "tags_select_refresh_time";

    // `userId`: the signed-in user's id, empty while nobody is signed in. `db` null: the
    // application's database.
    BillTagsSelectPresenter(QList<Tag> initialTags, UserSession &session, Database *db,
        QString userId, QObject *parent = nullptr);

    // The shown groups (only groups with tags are drawn).
    StateHolder<QList<TagGroup>> groups;
    // Tags shown, and tags found by the keyword (0 without one).
    StateHolder<int> tagCount { 0 };
    StateHolder<int> foundCount { 0 };
    // Busy while the complete list is being fetched.
    StateHolder<LoadState> &loadState() { return loader_.state; }
    // A tag is being made from the search text.
    StateHolder<bool> creating { false };
    StateHolder<QList<Tag>> selection;

    // Called after every change of the selection, after `billTagsProvider` was written.
    std::function<void(const QList<Tag> &)> onSelectChanged;

    Database *database() const { return db_; }
    bool isSelected(const Tag &tag) const { return selection.get().contains(tag); }
    // The add-tag row may show: the keyword found nothing.
    bool allowsAddRow() const { return foundCount.get() == 0; }

    // Reads the groups with their normal tags whose name holds `keyword` (all without one) and
    // shows them, then refreshes from the server when due.
    void loadData(const QString &keyword = QString());

    enum class Toggle { Added, Removed, SignedOut, Full };
    // A tap on a tag: removes a selected tag; otherwise appends it, unless nobody is signed in
    // (nothing happens) or `kMaxTags` are held (the toast "A single bill can have up to 8
    // tags.").
    Toggle toggle(const Tag &tag);

    // Makes a tag of the trimmed `text` (no group, no colour) on the server and stores it; it is
    // not selected. Nothing while another is being made or for a blank text (false). `onEnd`
    // runs once the request ended, whatever the answer, while the presenter lives.
    bool submitTag(const QString &text, std::function<void()> onEnd);

private:
    void onGetData(const QList<TagGroup> &list, const QString &keyword);
    void loadFromAPI();
    bool recentlyRefreshed() const;

    UserSession &session_;
    Database *db_;
    QString userId_;
    PageLoader loader_ { QStringLiteral("BillTagsSelectPresenter") };
};

#pragma once

#include "base/records/book_member.h"
#include "base/records/filter/base_filter.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QString>

#include <optional>

// The chosen book members, in the order chosen, one per member id. Observable: views connect
// to `changed()`.
class BookMemberFilter final : public StateHolderBase, public TextFilter
{
public:
    explicit BookMemberFilter(
        const std::optional<BookMember> &member = std::nullopt, QObject *parent = nullptr);

    // Appends a member not yet chosen; notifies whenever a member is given, chosen or not.
    void addMember(const std::optional<BookMember> &member);
    bool contains(const QString &memberId) const;
    bool contains2(const BookMember &member) const { return contains(member.id); }
    // Removes the chosen member with its id, or appends it; notifies.
    void toggle(const BookMember &member);
    // Nothing for none; otherwise the choice becomes a copy of other's.
    void copy(const BookMemberFilter *other, bool notify = true);

    const QList<BookMember> &members() const { return members_; }
    // The chosen member ids in choice order.
    QStringList asSet() const;

    QString getKey() const override { return QStringLiteral("members"); }
    QString getValue() const override; // the ids joined by ","

private:
    QList<BookMember> members_;
};

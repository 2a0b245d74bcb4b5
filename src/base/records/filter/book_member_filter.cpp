/*
 * Keeps the list of chosen members and emits changed() after updating it. Members are matched by
 * id alone in adding, toggling and lookup, so a copy with other details still finds the chosen
 * one. Copying replaces the whole list and can be done without a signal.
 */
#include "base/records/filter/book_member_filter.h"

BookMemberFilter::BookMemberFilter(const std::optional<BookMember> &member, QObject *parent)
    : StateHolderBase(parent)
{
    if (member)
        members_.append(*member);
}

void BookMemberFilter::addMember(const std::optional<BookMember> &member)
{
    if (!member)
        return;
    if (!contains(member->id))
        members_.append(*member);
    // Outside the test above on purpose of the contract: listeners are told even when the member
    // was chosen already.
    Q_EMIT changed();
}

bool BookMemberFilter::contains(const QString &memberId) const
{
    for (const BookMember &m : members_)
        if (m.id == memberId)
            return true;
    return false;
}

void BookMemberFilter::toggle(const BookMember &member)
{
    bool removed = false;
    for (qsizetype i = 0; i < members_.size(); ++i) {
        if (members_[i].id == member.id) {
            members_.removeAt(i);
            removed = true;
            // An id occurs at most once, and the indexes have shifted after the removal.
            break;
        }
    }
    if (!removed)
        members_.append(member);
    Q_EMIT changed();
}

void BookMemberFilter::copy(const BookMemberFilter *other, bool notify)
{
    if (!other)
        return;
    members_ = other->members_;
    if (notify)
        Q_EMIT changed();
}

QStringList BookMemberFilter::asSet() const
{
    QStringList ids;
    for (const BookMember &m : members_)
        if (!ids.contains(m.id))
            ids.append(m.id);
    return ids;
}

QString BookMemberFilter::getValue() const
{
    QStringList ids;
    for (const BookMember &m : members_)
        ids.append(m.id);
    return ids.join(QLatin1Char(','));
}

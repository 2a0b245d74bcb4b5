#include "base/statistics/single_stat_presenter.h"

#include "base/database/bill_dao.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/records/filter/book_filter.h"

#include <QSet>

SingleStatPresenter::SingleStatPresenter(Database *db, SingleStatSubject subject, QString userId,
    StateHolder<DateFilter> *period, QObject *parent)
    : QObject(parent)
    , db_(db)
    , subject_(std::move(subject))
    , userId_(userId.isNull() ? QStringLiteral("") : std::move(userId))
    , period_(period)
{
    connect(period_, &StateHolderBase::changed, this, [this] { refresh(); });
}

void SingleStatPresenter::refresh()
{
    loader_.requestReload<SingleStatResult>({
        .read = [this] { return run(); },
        .show = [this](SingleStatResult loaded) { result.set(std::move(loaded)); },
        .busy = ReloadBusy::WhenNotShown,
        .toastOnFailure = false,
    });
}

SingleStatResult SingleStatPresenter::run()
{
    const DateFilter period = period_->get();
    ++runs_;
    SingleStatResult loaded;
    loaded.list = group(query(db_, subject_, period, userId_), period,
        subject_.kind == SingleStatSubject::Kind::TagGroup);
    loaded.period = period;
    return loaded;
}

QList<Bill> SingleStatPresenter::query(
    Database *db, const SingleStatSubject &subject, const DateFilter &period, const QString &userId)
{
    BillDao bills(db);
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(period, nullptr);
    switch (subject.kind) {
    case SingleStatSubject::Kind::Tag:
        if (!subject.tag)
            return {};
        return bills.listByTag(userId, { subject.tag->id }, end, start);
    case SingleStatSubject::Kind::TagGroup: {
        QSet<QString> ids;
        for (const Tag &tag :
            subject.group ? subject.group->tags.value_or(QList<Tag>()) : QList<Tag>())
            ids.insert(tag.id);
        // An empty set would apply no tag condition at all and list every bill of the user: a
        // group without tags has no bills.
        if (ids.isEmpty())
            return {};
        return bills.listByTag(userId, ids, end, start);
    }
    case SingleStatSubject::Kind::Category:
        if (!subject.category)
            return {};
        // The asker's bills: the local book's categories are stored under the guest id while
        // nobody is signed in, his bills under the empty id (a real book selects by book alone).
        return bills.listByCategory(userId, subject.category->bookId.value_or(-1),
            subject.category->id.value_or(-1), period, nullptr, true);
    case SingleStatSubject::Kind::Member: {
        if (!subject.member)
            return {};
        Book book;
        book.bookId = subject.member->bookId;
        book.userid = QStringLiteral("");
        const BookFilter books(book);
        return bills.listByMember(userId, subject.member->id, period, books);
    }
    case SingleStatSubject::Kind::Asset:
        if (!subject.asset)
            return {};
        return bills.listByAsset(userId, subject.asset->assetId, start, end);
    case SingleStatSubject::Kind::None:
        break;
    }
    return {};
}

std::shared_ptr<AbsRangeBillList> SingleStatPresenter::group(
    QList<Bill> bills, const DateFilter &period, bool loadTagStat)
{
    std::shared_ptr<AbsRangeBillList> list;
    if (period.kind() == DateFilter::Kind::Month)
        list = std::make_shared<RangeBillListDay>(false, loadTagStat);
    else
        list = std::make_shared<RangeBillListMonth>(std::nullopt, loadTagStat);
    list->refresh(std::move(bills));
    return list;
}

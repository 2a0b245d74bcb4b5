/*
 * Lists currencies in a sheet: rows come from the presenter's local read, and a fetch from the
 * server replaces them when one is forced or due. The fetch runs in a static coroutine that
 * outlives the sheet if need be and leaves its failure text in the sheet. That text, the loading
 * flag and the item count together decide what the empty view says, so it is worked out again
 * whenever one of them is reported to change.
 */
#include "gui/currency/choose_currency_list_sheet.h"

#include "base/book/user_session.h"
#include "base/currency/currency_convertor.h"
#include "base/currency/currency_manage_presenter.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/user_info/user_info_page_args.h"
#include "gui/currency/currency_simple_item_widget.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/navigation/navigator.h"

#include <utility>

ChooseCurrencyListSheet::ChooseCurrencyListSheet(const QString &title,
    std::function<void(const Currency &)> onSelected, UserSession &session, Database *db,
    QWidget *parent)
    : AbsListSheet<Currency>({ .title = title }, std::nullopt, parent)
    , onSelected_(std::move(onSelected))
    , session_(session)
    , db_(db)
    , presenter_(new CurrencyManagePresenter(session, db, this))
{
    // The reason depends on the loading flag as well as on the item count, so either signal has to
    // redraw the empty view.
    connect(this, &AbsListSheetBase::loadingChanged, this, [this] { showEmpty(); });
    connect(this, &AbsListSheetBase::itemsChanged, this, [this] { showEmpty(); });
}

void ChooseCurrencyListSheet::reloadFromServer()
{
    // Set before the load starts, because `needRefresh` reads the flag during that load.
    forceFetch_ = true;
    loadData();
}

ChooseCurrencyListSheet::List ChooseCurrencyListSheet::loadFromDB()
{
    return presenter_->loadFromDB();
}

bool ChooseCurrencyListSheet::needRefresh(const List &)
{
    // Reading the flag also clears it: one forced reload causes one fetch, and the next load
    // follows the presenter's time rule again.
    const bool force = std::exchange(forceFetch_, false);
    return force || CurrencyManagePresenter::needRefreshData();
}

QCoro::Task<ChooseCurrencyListSheet::List> ChooseCurrencyListSheet::loadFromAPI()
{
    // The coroutine gets all it needs as arguments, held in its own frame, since `this` may be
    // destroyed during the wait. `session_` goes by reference and must outlive the fetch.
    return fetch(this, session_, session_.userId(), db_);
}

QCoro::Task<ChooseCurrencyListSheet::List> ChooseCurrencyListSheet::fetch(
    QPointer<ChooseCurrencyListSheet> self, UserSession &session, QString userId, Database *db)
{
    // Nothing of the sheet is touched after the wait unless it is still open.
    const CurrencyListAnswer answer
        = co_await CurrencyManagePresenter::fetchAnswer(session, std::move(userId), db);
    // A missing list means the fetch failed. Success stores a null text, because `emptyReason`
    // tests `isNull()`; an empty text that is not null would still count as a failure.
    if (self)
        self->failure_ = answer.list ? QString() : answer.failure;
    co_return answer.list;
}

ListSheetRow ChooseCurrencyListSheet::buildItem(const Currency &item, int) const
{
    return CurrencySimpleItemWidget::row(item, std::nullopt, QString(), this);
}

void ChooseCurrencyListSheet::onItemTapped(const Currency &item, int)
{
    if (onSelected_)
        onSelected_(item);
}

QWidget *ChooseCurrencyListSheet::buildEmptyPlaceHolder()
{
    // Made without texts; `showEmpty` fills them in from the current reason.
    empty_ = new EmptyListHintWidget(QString(), QString(), EmptyListHintWidget::kDefaultImage, 96);
    empty_->setObjectName(QStringLiteral("currencyEmpty"));
    return empty_;
}

bool ChooseCurrencyListSheet::showsEmptyPlaceHolder() const
{
    return !emptyReason().isNone();
}

void ChooseCurrencyListSheet::retranslate()
{
    AbsListSheet<Currency>::retranslate();
    showEmpty();
}

EmptyReason ChooseCurrencyListSheet::emptyReason() const
{
    // Loading is tested first: during a retry `failure_` still holds the previous error, which
    // would otherwise stay on show until the new answer.
    const LoadState state = isLoading() ? LoadState::loading()
        : failure_.isNull()             ? LoadState::loaded()
                                        : LoadState::failed(failure_);
    return CurrencyManagePresenter::emptyReasonOf(session_, state, itemCount() > 0, false);
}

void ChooseCurrencyListSheet::showEmpty()
{
    // The signals and `retranslate` can come before the empty view has been built.
    if (!empty_)
        return;
    const S &s = S::current();
    const auto reload = [this] { reloadFromServer(); };
    empty_->showReason(emptyReason(),
        {
            .nothingAction = s.common_refresh(),
            .nothingHint = s.currency_list_empty_hint(),
            .nothingTitle = s.currency_list_empty_title(),
            .onNothingAction = reload,
            .onRetry = reload,
            .onSignIn =
                [this] {
                    closeRoute(this);
                    openPage(LoginPageArgs {});
                },
            .signedOutHint = s.currency_list_not_login_hint(),
            .signedOutTitle = s.currency_list_not_login_title(),
        });
}

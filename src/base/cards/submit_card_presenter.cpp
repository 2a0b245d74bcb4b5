/*
 * Turns the typed card form into error messages or a Card, and carries that card through one
 * request to the server and into the local table. save() runs check(), buildCard() and
 * startSubmit() in that order; startSubmit() starts the static submit() task and gets its result
 * back through a callback. The `saving` flag guards this path: while it is set, save() sends
 * nothing and hasChanges() answers false.
 */
#include "base/cards/submit_card_presenter.h"

#include "base/book/user_session.h"
#include "base/cards/card_number_format.h"
#include "base/database/card_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/network/api/card_api.h"
#include "base/network/api/request_user.h"
#include "base/utils/form_utils.h"
#include "base/utils/when_done.h"

namespace {

QString withoutBlanks(QString text)
{
    text.remove(u' ');
    return text;
}

} // namespace

SubmitCardPresenter::SubmitCardPresenter(
    Database *db, UserSession &session, std::optional<Card> initCard, QObject *parent)
    : QObject(parent)
    , db_(db)
    , session_(session)
    , openedBy_(session.userId())
    , initCard_(std::move(initCard))
{ }

QString SubmitCardPresenter::nameLabel(int type)
{
    return type == kBondType ? S::current().common_bond() : S::current().common_bank();
}

QString SubmitCardPresenter::nameHint(int type)
{
    return type == kBondType ? S::current().card_bond_hint() : S::current().card_bank_hint();
}

QString SubmitCardPresenter::refreshCardNo(const QString &text, int type)
{
    const QString plain = withoutBlanks(text.trimmed());
    if (type == kOtherType)
        return plain;
    return CardNumberFormat::edit(QString(), plain, int(plain.size())).text;
}

CardFormErrors SubmitCardPresenter::check(const CardForm &form)
{
    const S &s = S::current();
    const auto tooLong = [](const QString &prefix, int limit, const QString &suffix) {
        return prefix + QString::number(limit) + suffix;
    };
    CardFormErrors errors;
    errors.name = validateInput(form.name, s.alert_no_name(),
        tooLong(s.alert_name_to_large_x_prefix(), kNameLimit, s.alert_name_to_large_x_suffix()),
        kNameLimit);
    // The number is measured with its grouping blanks, unlike the text buildCard() sends: 24
    // digits in fours take 29 characters and fit the limit of 30, while 25 digits take 31 and do
    // not.
    errors.cardNo
        = validateInput(form.cardNo, s.card_no_empty(), s.card_no_too_long(), kCardNoLimit);
    errors.holder = validateInput(form.holder, std::nullopt,
        tooLong(s.card_owner_too_long_prefix(), kHolderLimit, s.card_owner_too_long_suffix()),
        kHolderLimit);
    errors.remark = validateInput(form.remark, std::nullopt,
        tooLong(s.card_remark_too_long_prefix(), kRemarkLimit, s.card_remark_too_long_suffix()),
        kRemarkLimit);
    return errors;
}

Card SubmitCardPresenter::buildCard(const CardForm &form) const
{
    // The user id is the one read in the constructor, so a change of sign-in while the editor is
    // open does not move the card to another user.
    Card card(initCard_ ? initCard_->id : -1, openedBy_, form.type,
        withoutBlanks(form.cardNo.trimmed()), form.name.trimmed(), form.holder.trimmed(),
        form.remark.trimmed());
    card.createtime.reset();
    card.sort = 0;
    return card;
}

bool SubmitCardPresenter::hasChanges(const CardForm &form) const
{
    if (saving.get())
        return false;
    // Both forms pass through buildCard(), so "1234 5678" against "12345678" or a trailing blank
    // is no change.
    const Card now = buildCard(form);
    const Card opened = buildCard(opened_);
    return now.type != opened.type || now.cardno != opened.cardno || now.bank != opened.bank
        || now.owner != opened.owner || now.remark != opened.remark;
}

CardFormErrors SubmitCardPresenter::save(const CardForm &form)
{
    // Empty errors here mean that a save is running, not that this form is valid.
    if (saving.get())
        return {};
    const CardFormErrors errors = check(form);
    if (errors.any())
        return errors;
    startSubmit(buildCard(form));
    return errors;
}

QCoro::Task<bool> SubmitCardPresenter::submit(Database *db, AskedBy asker, Card card)
{
    if (!asker.maySend("card submit"))
        co_return false;
    // The lambda refers to `asker`, `card` and nothing of the presenter; both are by-value
    // parameters that live in the coroutine's frame across the wait.
    QCoro::Task<ApiResult<Card>> request = sentFor(RequestUser::of(asker.userId()),
        [&] { return CardAPI::submit(asker.userId(), card.toJson()); });
    const ApiResult<Card> answer = co_await std::move(request);
    // The asker is checked a second time because the sign-in may have changed during the wait.
    if (!answer.isSuccess() || !asker.mayStore("card submit"))
        co_return false;
    // An answer without a card closes the page all the same, but tells nobody.
    if (answer.data && CardDao(db).insertOrReplace(*answer.data))
        EventBus::eventBus().sendEvent(kEventCardSubmit);
    co_return true;
}

void SubmitCardPresenter::startSubmit(const Card &card)
{
    // Set before the task starts: submit() can end without waiting when maySend() refuses, and a
    // later set could undo the reset in `finished`.
    saving.set(true);
    const auto finished = [this](bool saved) {
        // Cleared before the callback, so the form can be saved again from there. After a success
        // the flag stays set, which keeps the same form from being sent twice.
        if (!saved)
            saving.set(false);
        if (onSubmitFinished)
            onSubmitFinished(saved);
    };
    // The server's copy is stored even when the editor closed before the answer: the wallet
    // would otherwise not know the card, and another save would make a second one.
    whenDone(submit(db_, session_.askerFor(openedBy_), card), this, finished,
        [finished](const TaskFailure &) { finished(false); });
}

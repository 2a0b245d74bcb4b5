/*
 * Shows the user's tag groups as cards and sends what the user does with them to the presenter, a
 * dialog or another page. Changes come back one way: the presenter's list of groups changes, and
 * showGroups replaces all cards with new ones made from it. The constructor only lays out and
 * connects, and onStart asks for the first load. Dialog callbacks that may outlast the page hold a
 * guarded pointer to it and check that before they use the presenter. The tips have no text until
 * retranslate has run.
 */
#include "gui/tags/tag_list_page.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/tags/tag_refresh.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/navigation/navigator.h"
#include "gui/tags/edit_tag_dialog.h"
#include "gui/tags/select_tag_group_widget.h"
#include "gui/tags/tag_group_with_list_widget.h"
#include "gui/tags/tag_list_bottom_buttons.h"
#include "gui/tags/tag_option_dialogs.h"
#include "gui/tags/tag_sort_page.h"
#include "gui/theme/app_theme.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

TagListPage::TagListPage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , presenter_(new TagManagePresenter(Tag::kStatusNormal, session, db, session.userId(), this))
    , scroll_(new QScrollArea(this))
    , listBox_(new QWidget)
    , listLayout_(new QVBoxLayout(listBox_))
    , tips_(new QLabel(listBox_))
    , empty_(new EmptyListHintWidget(
          S::current().no_tags(), QString(), EmptyListHintWidget::kDefaultImage, 128, this))
    , bottom_(new TagListBottomButtons(
          [this] { addTag(std::nullopt); }, [this] { addOrEditGroup(std::nullopt); }, this))
{
    // Every list the presenter shows, read here or from the server (which has told the selector
    // too).
    connect(&presenter_->groups, &StateHolderBase::changed, this,
        [this] { showGroups(presenter_->groups.get()); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    listLayout_->setContentsMargins(12, 8, 12, 0);
    listLayout_->setSpacing(12);
    tips_->setWordWrap(true);
    // The tips take index 0 of the list; showGroups counts on that when it inserts the cards from
    // index 1, above the stretch and the footer.
    listLayout_->addWidget(tips_);
    listLayout_->addStretch(1);
    listLayout_->addWidget(new ResponsiveListFooter(false, listBox_));
    scroll_->setWidget(listBox_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    indicator_ = new NXRefreshIndicator(scroll_, [this] { return pullRefresh(); });
    layout->addWidget(indicator_, 1);
    layout->addWidget(empty_, 1);
    layout->addWidget(bottom_);
    // Starts out as for an empty list. The list and the hint share the same place, and showGroups
    // shows one and hides the other.
    indicator_->hide();
}

void TagListPage::onStart()
{
    // The watched value is ignored and both flags are read afresh, so one function serves both
    // holders.
    const auto busy = [this](bool) {
        bottom_->setBusy(presenter_->tagBusy.get(), presenter_->groupBusy.get());
    };
    presenter_->tagBusy.watch(this, busy);
    presenter_->groupBusy.watch(this, busy);
    connect(&refreshTagListProvider(), &StateHolderBase::changed, this,
        [this] { presenter_->loadFromCache(); });
    // The first load waits for the next turn of the event loop, when onStart has returned; with
    // the page as context it is dropped if the page goes before that.
    QTimer::singleShot(0, this, [this] { presenter_->loadAuto(false); });
}

void TagListPage::refreshForce(std::function<void()> onDone)
{
    // The same forced load as a pull, only with the caller's own callback at the end.
    presenter_->loadAuto(true, std::move(onDone));
}

QCoro::Task<> TagListPage::pullRefresh()
{
    // The presenter reports the end through a callback; the indicator awaits a task. A
    // presenter that goes first drops the promise, which ends the wait as cancelled.
    auto promise = std::make_shared<QPromise<void>>();
    // A QPromise can only be moved; sharing it lets the callback that holds it be copied.
    QFuture<void> ended = promise->future();
    // Started before the load is requested, so a callback run from inside loadAuto already finds a
    // running promise to finish. Awaiting a future that has finished goes straight on.
    promise->start();
    presenter_->loadAuto(true, [promise] { promise->finish(); });
    co_await ended;
}

void TagListPage::showGroups(const QList<TagGroup> &groups)
{
    // Kept so that retranslate can build the same cards again. It passes this very member, and
    // assigning a QList to itself leaves it as it was.
    groups_ = groups;
    // The tag chip or group button that held the keys (the tags loaded again: a tag added, edited
    // or archived, a sync) gives them to the new one of the same tag or group, or to the nearest
    // one when its tag went.
    const KeysOnRebuiltRow<QString> keys(this, TagGroupWithListWidget::stopsByKey(cards_));
    for (TagGroupWithListWidget *card : std::as_const(cards_)) {
        listLayout_->removeWidget(card);
        card->hide();
        // Deleted later, not here, so that a card whose click handler is still running is not
        // destroyed under it.
        card->deleteLater();
    }
    cards_.clear();
    // Index 0 belongs to the tips.
    int at = 1;
    for (const TagGroup &group : groups_) {
        // The cards live inside this page, so their handlers can hold it without a guard. All
        // three handlers are set on every card, the ungrouped one included.
        auto *card = new TagGroupWithListWidget(group,
            { .onAddTag = [this](const TagGroup &g) { addTag(g); },
                .onTagTap = [this](const Tag &t) { showTagOptions(t); },
                .onGroupOption = [this](const TagGroup &g) { showGroupOptions(g); } },
            listBox_);
        listLayout_->insertWidget(at++, card);
        cards_ << card;
        if (listBox_->isVisible())
            card->show(); // now, not on the layout's next turn: a chip may take the keys
    }
    indicator_->setVisible(!groups_.isEmpty());
    empty_->setVisible(groups_.isEmpty());
    // Comes last, when the new cards are in the layout and it is settled whether the list is
    // shown, so the keys go to a widget that is in place.
    keys.restore(TagGroupWithListWidget::stopsByKey(cards_));
}

void TagListPage::addTag(const std::optional<TagGroup> &group)
{
    QPointer<TagListPage> self(this);
    const QString groupId = group ? group->id : QString();
    // The bottom bar passes no group and a card's add chip passes its own. The flag keeps that
    // difference for the callbacks below, which hold only the id.
    const bool fromGroup = group.has_value();
    TagOptionDialogs::showEditTag(this, std::nullopt, TagManagePresenter::startColorFor(group),
        [self, groupId, fromGroup](const QString &name, const QColor &color, EditTagDialog *form) {
            if (!self)
                return;
            // The dialog stays until the tag is stored: a duplicate or a refused name keeps it.
            TagOptionDialogs::sendFromForm(
                form, [self, groupId, fromGroup, name, color](std::function<void(bool)> onEnd) {
                    // A group's add chip shows the busy dialog; the bottom bar its own indicator.
                    LoadingDialogHandle busy;
                    if (fromGroup)
                        busy = showLoadingDialog(self);
                    // There are two answers: the returned flag says at once whether the request
                    // was taken on, and the callback says later whether the tag was stored.
                    const bool sent = self->presenter_->saveTag(
                        fromGroup && groupId.isNull() ? QStringLiteral("") : groupId, name,
                        TagManagePresenter::colorText(color), std::nullopt, !fromGroup,
                        [busy, onEnd](bool stored) mutable {
                            busy.close();
                            onEnd(stored);
                        });
                    // When saveTag returns false the busy dialog is closed here, without counting
                    // on the callback, and the refusal is handed back to sendFromForm.
                    if (!sent)
                        busy.close();
                    return sent;
                });
        });
}

void TagListPage::addOrEditGroup(const std::optional<TagGroup> &group)
{
    QPointer<TagListPage> self(this);
    // The confirm handler goes into the arguments before the dialog exists. It shares this holder,
    // which is filled once the dialog is made and read only on confirming; the guarded pointer
    // inside turns null when the dialog is destroyed.
    auto holder = std::make_shared<QPointer<TextFieldAlertDialog>>();
    TextFieldDialogArgs args;
    args.barrierDismissible = true;
    args.title = group ? S::current().tag_edit_group() : S::current().tag_new_group();
    args.initialText = group ? group->name : QString();
    args.hint = S::current().tag_new_group_hint();
    args.maxLength = 10;
    args.keyboardType = KeyboardType::Text;
    // The dialog stays until the group is stored, so a name refused here ("Group already
    // exists", another group request still running) or by the server can be put right.
    args.keepDialogIfConfirm = true;
    args.onConfirm = [self, group, holder](const QString &text) {
        const QPointer<TextFieldAlertDialog> dialog = *holder;
        // Trimmed only for this test; saveGroup receives the text as it was typed.
        if (text.trimmed().isEmpty()) {
            if (dialog)
                closeRoute(dialog); // nothing typed: nothing to keep
            return;
        }
        if (!self)
            return;
        // With a group the save is an edit, without one a new group. A failed save leaves the
        // dialog open, and a dialog that has gone meanwhile is not touched.
        self->presenter_->saveGroup(group, text, [dialog](bool stored) {
            if (stored && dialog)
                closeRoute(dialog);
        });
    };
    auto *dialog = new TextFieldAlertDialog(std::move(args));
    *holder = dialog;
    showSheet(this, dialog, { .barrierDismissible = true, .showAsDialog = true });
}

void TagListPage::showTagOptions(const Tag &tag)
{
    const S &s = S::current();
    // Each entry holds its own copy of the tag: the reference passed in belongs to a chip, and the
    // cards may be rebuilt while the options are open.
    TagOptionDialogs::showOptions(this,
        { { s.common_edit(), [this, tag] { TagOptionDialogs::editTag(this, presenter_, tag); } },
            { s.common_sort(),
                [this, tag] {
                    // Opened for the tag's own group, and on the presenter's database, so both
                    // pages work on the same data.
                    gotoPage(this,
                        new TagSortPage(TagSortPage::Kind::Tags, session_, tag.groupId,
                            presenter_->database()));
                } },
            { s.tag_option_change_group(), [this, tag] { changeGroup(tag); } },
            { s.tag_option_archive(), [this, tag] { archiveTag(tag); } },
            { s.common_delete(),
                [this, tag] { TagOptionDialogs::deleteTag(this, presenter_, tag, true); }, true },
            { s.category_option_stat(), [tag] { TagOptionDialogs::openTagStat(tag); } } });
}

void TagListPage::showGroupOptions(const TagGroup &group)
{
    if (group.id.isEmpty())
        return; // the ungrouped tags have no options
    const S &s = S::current();
    TagOptionDialogs::showOptions(this,
        { { s.common_edit(), [this, group] { addOrEditGroup(group); } },
            { s.common_sort(),
                [this] {
                    // Here the groups themselves are put in order, so no group id goes along,
                    // unlike in the options of a tag.
                    gotoPage(this,
                        new TagSortPage(TagSortPage::Kind::Groups, session_, QString(),
                            presenter_->database()));
                } },
            { s.common_delete(), [this, group] { deleteGroup(group); } },
            { s.category_option_stat(), [group] { TagOptionDialogs::openGroupStat(group); } } });
}

void TagListPage::changeGroup(const Tag &tag)
{
    QPointer<TagListPage> self(this);
    auto holder = std::make_shared<QPointer<QWidget>>();
    // The tag's present group is left out, so only a real move can be picked.
    auto *sheet = new SelectTagGroupWidget(
        { tag.groupId },
        [self, holder, tag](const TagGroup &group) {
            // The sheet is closed before the page is checked, so it goes away even when the page
            // no longer exists.
            if (*holder)
                closeRoute(*holder);
            if (!self)
                return;
            LoadingDialogHandle busy = showLoadingDialog(self);
            // The busy dialog closes however the request ends, as the callback ignores the result;
            // a request that was not taken on closes it directly.
            if (!self->presenter_->changeGroup(tag, group, [busy](bool) mutable { busy.close(); }))
                busy.close();
        },
        presenter_->database(), presenter_->userId());
    *holder = sheet;
    showSheet(this, sheet);
}

void TagListPage::archiveTag(const Tag &tag)
{
    QPointer<TagListPage> self(this);
    ShowDialogArgs args;
    args.themeColor = AppTheme::current().colorScheme.error;
    // The question may stay open longer than the page; confirming then does nothing. The tag is
    // copied for the same reason.
    args.confirmCallback = [self, tag] {
        if (self)
            self->presenter_->archiveTag(tag);
    };
    showDialogReact(
        this, S::current().tag_option_archive(), S::current().tag_option_archive_message(), args);
}

void TagListPage::deleteGroup(const TagGroup &group)
{
    // A group that shows no tags is deleted without a question; otherwise the user has to confirm
    // first.
    if (!TagManagePresenter::showsTags(group)) {
        presenter_->deleteGroup(group);
        return;
    }
    QPointer<TagListPage> self(this);
    ShowDialogArgs args;
    args.themeColor = AppTheme::current().colorScheme.error;
    args.confirmText = S::current().asset_delete_confirm();
    args.confirmCallback = [self, group] {
        if (self)
            self->presenter_->deleteGroup(group);
    };
    showDialogReact(this, S::current().tag_option_delete_group(),
        S::current().tag_option_delete_group_message(), args);
}

void TagListPage::retranslate()
{
    tips_->setText(S::current().tag_manage_tips());
    // The hint may come without a title label, hence the check.
    if (empty_->titleLabel())
        empty_->titleLabel()->setText(S::current().no_tags());
    bottom_->retranslate();
    // Builds the cards anew from the kept list, which renews their texts; going through showGroups
    // also keeps the keyboard focus on the same tag or button.
    showGroups(groups_);
}

void TagListPage::applyTheme()
{
    // Only the tips are styled here; the cards renew their own title style when the palette
    // changes.
    styleText(tips_, AppTheme::current().bodySmall);
}

/*
 * Lists archived tags as one card per group and swaps the list for an empty hint when no group has
 * tags to show. A refresh signal makes the presenter load from its cache; the change of its groups
 * is copied into groups_, and showGroups() replaces the cards from that copy. A tap on a tag opens
 * the options, which hand the work to the presenter or to the shared tag dialogs.
 */
#include "gui/tags/archive_tag_page.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/tags/tag_refresh.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/tab_order.h"
#include "gui/tags/tag_group_with_list_widget.h"
#include "gui/tags/tag_option_dialogs.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

ArchiveTagPage::ArchiveTagPage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new TagManagePresenter(Tag::kStatusArchived, session, db, session.userId(), this))
    , scroll_(new QScrollArea(this))
    , listBox_(new QWidget)
    , listLayout_(new QVBoxLayout(listBox_))
    , empty_(new EmptyListHintWidget(
          S::current().common_no_data(), QString(), EmptyListHintWidget::kDefaultImage, 128, this))
{
    connect(&presenter_->groups, &StateHolderBase::changed, this, [this] {
        // The copy lets retranslate() build the cards again in the new language without another
        // load.
        groups_ = presenter_->groups.get();
        showGroups();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    listLayout_->setContentsMargins(12, 8, 12, 0);
    listLayout_->setSpacing(12);
    // The stretch and the footer stay at the end of this layout for the page's lifetime:
    // showGroups() inserts its cards before them and removes nothing but cards.
    listLayout_->addStretch(1);
    listLayout_->addWidget(new ResponsiveListFooter(false, listBox_));
    scroll_->setWidget(listBox_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll_, 1);
    layout->addWidget(empty_, 1);
    // Until the first groups arrive the page shows the empty hint; showGroups() then keeps exactly
    // one of the two visible.
    scroll_->hide();
}

void ArchiveTagPage::onStart()
{
    connect(&refreshArchiveTagProvider(), &StateHolderBase::changed, this,
        [this] { presenter_->loadFromCache(); });
    QTimer::singleShot(0, this, [this] { presenter_->loadFromCache(); });
}

void ArchiveTagPage::showGroups()
{
    // The tag chip or group button that held the keys (the tags loaded again: a tag added, edited
    // or archived, a sync) gives them to the new one of the same tag or group, or to the nearest
    // one when its tag went.
    const KeysOnRebuiltRow<QString> keys(this, TagGroupWithListWidget::stopsByKey(cards_));
    // The old cards leave the layout and are hidden at once, since deleteLater() keeps them alive
    // until the event loop runs and they would otherwise stay on screen beside the new ones.
    for (TagGroupWithListWidget *card : std::as_const(cards_)) {
        listLayout_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    // Counts the cards placed, not the groups seen: if the first of three groups is skipped, the
    // other two go to positions 0 and 1, still ahead of the stretch.
    int at = 0;
    for (const TagGroup &group : groups_) {
        if (!TagManagePresenter::showsTags(group))
            continue;
        auto *card = new TagGroupWithListWidget(
            group, { .onTagTap = [this](const Tag &t) { showTagOptions(t); } }, listBox_);
        listLayout_->insertWidget(at++, card);
        cards_ << card;
        if (listBox_->isVisible())
            card->show(); // now, not on the layout's next turn: a chip may take the keys
    }
    scroll_->setVisible(!cards_.isEmpty());
    empty_->setVisible(cards_.isEmpty());
    keys.restore(TagGroupWithListWidget::stopsByKey(cards_));
}

void ArchiveTagPage::showTagOptions(const Tag &tag)
{
    const S &s = S::current();
    // The actions capture the tag by value, because a reload can replace the card it came from
    // while the options are open.
    TagOptionDialogs::showOptions(this,
        { { s.common_edit(), [this, tag] { TagOptionDialogs::editTag(this, presenter_, tag); } },
            { s.common_delete(),
                [this, tag] { TagOptionDialogs::deleteTag(this, presenter_, tag, false); }, true },
            { s.tag_option_archive_undo(), [this, tag] { presenter_->archiveTag(tag); } },
            { s.category_option_stat(), [tag] { TagOptionDialogs::openTagStat(tag); } } });
}

void ArchiveTagPage::retranslate()
{
    if (empty_->titleLabel())
        empty_->titleLabel()->setText(S::current().common_no_data());
    showGroups();
}

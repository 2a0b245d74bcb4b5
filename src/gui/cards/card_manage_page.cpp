/*
 * Shows the stored cards and lets the user filter, reorder, copy, edit and delete them. The state
 * lives in the presenter: user actions call it or set its values, and the watchers set up in
 * onStart bring the changes back into the widgets. rebuildCards and rebuildChips recreate the
 * widgets made from data, while rebuild only decides what is visible and which page of the stack
 * is on top. The tiles and the sort rows are filled from the same list, so a row number means the
 * same card in both.
 */
#include "gui/cards/card_manage_page.h"

#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/links/goto_handler.h"
#include "base/texts/clipboard.h"
#include "base/texts/record_texts.h"
#include "base/utils/timers.h"
#include "base/utils/when_done.h"
#include "gui/cards/card_item_widget.h"
#include "gui/cards/card_submit_page.h"
#include "gui/category/category_sort_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/process_button.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/tappable.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

// The cards as rows of the sort list: the bank and the type at the left; the handle is the
// list's.
class CardSortRows : public CategorySortModel
{
public:
    // The model starts empty; CardManage fills it through setCards whenever the shown cards
    // change.
    explicit CardSortRows(QObject *parent)
        : CategorySortModel(parent)
    { }

    void setCards(const QList<Card> &cards)
    {
        // The list is swapped between the two reset calls because the row count can change with
        // it, and attached views must drop their old indexes.
        beginResetModel();
        cards_ = cards;
        endResetModel();
    }
    int itemCount() const override { return int(cards_.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A footer row has no card behind it, so it must be turned away before cards_ is indexed.
        if (!index.isValid() || isFooter(index.row()))
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return cards_.at(index.row()).bank;
        return {};
    }
    void paintItem(QPainter *painter, const QRect &rect, int row) const override
    {
        const Card &card = cards_.at(row);
        const ThemeData &theme = AppTheme::current();
        painter->save();
        painter->fillRect(rect, theme.cardColor);
        // The right edge stops short of the list's drag handle, so the type text does not run
        // beneath it.
        const QRect content = rect.adjusted(16, 0, -CategorySortListView::kHandleWidth, 0);
        const QString type = RecordTexts::cardName(card.type);
        painter->setFont(theme.bodySmall.font());
        painter->setPen(theme.hintColor);
        // The type is measured in its own font before the font changes, because the bank's space
        // depends on it. With a type 40 wide, the bank gets the content width less 52 and is
        // elided beyond that.
        const int typeWidth = painter->fontMetrics().horizontalAdvance(type);
        painter->drawText(content, Qt::AlignVCenter | Qt::AlignRight, type);
        painter->setFont(theme.bodyLarge.font());
        painter->setPen(theme.textMain);
        const QRect bankRect = content.adjusted(0, 0, -typeWidth - 12, 0);
        painter->drawText(bankRect, Qt::AlignVCenter | Qt::AlignLeft,
            painter->fontMetrics().elidedText(card.bank, Qt::ElideRight, bankRect.width()));
        // QRect::bottom() is the last pixel row inside the rect, so the divider stays within this
        // row: in a row from 0 with height 50 it is drawn at 49.
        painter->fillRect(QRectF(rect.left(), rect.bottom(), rect.width(), 1), theme.dividerColor);
        painter->restore();
    }

private:
    QList<Card> cards_;
};

// Builds the widgets once; what they show comes later from the watchers and from retranslate and
// applyTheme. bar_ and chipRow_ start as null because they are made in the body from parts that
// are not ready at their place in the member order.
CardManage::CardManage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , presenter_(new CardManagePresenter(db, session, this))
    , bar_(nullptr)
    , refresh_(new NXRefreshAppBarButton([this] {
        // The state is also passed on here, besides the watcher in onStart, so the button matches
        // loadState even if the call leaves that value unchanged. refresh_ is a QPointer and is
        // checked because it turns null once the button is gone.
        presenter_->refreshByUser();
        if (refresh_)
            refresh_->updateRefreshState(presenter_->loadState().get().isLoading());
    }))
    , sortAction_(new IconButton(Icons::kSort))
    , helpAction_(static_cast<IconButton *>(NXAppBar::buildSimpleBarAction(
          [] { GotoHandler::openGoto(helpUrl()); }, { .icon = Icons::kHelp })))
    , addAction_(static_cast<IconButton *>(NXAppBar::buildSimpleBarAction(
          [this] {
              // A new card needs a signed-in user; nullopt tells the editor that there is no card
              // to start from.
              if (session_.checkLogin())
                  openEditor(std::nullopt);
          },
          { .icon = Icons::kAdd })))
    , typeBar_(new QWidget(this))
    , chipRow_(nullptr)
    , body_(new QStackedWidget(this))
    , scroll_(new QScrollArea(body_))
    , listHost_(new QWidget)
    , listLayout_(new QVBoxLayout(listHost_))
    , sortRows_(new CardSortRows(this))
    , sortList_(new CategorySortListView(sortRows_, body_))
    , empty_(new QWidget(body_))
    , emptyText_(new QLabel(empty_))
    , emptyGuide_(new Tappable<QLabel>([] { GotoHandler::openGoto(helpUrl()); }, empty_))
    , saveBar_(new QWidget(this))
    , save_(new ProcessButton(QString(), [this] { presenter_->saveOrders(); }))
{
    // Only the mode is toggled here. Whether the sort list really appears is decided in rebuild,
    // which also looks at the type filter and at whether there are cards.
    connect(sortAction_, &QAbstractButton::clicked, this,
        [this] { presenter_->sortMode.set(!presenter_->sortMode.get()); });
    // Built here and not in the initializer list, because scroll_ is declared after bar_ and would
    // not be set yet.
    bar_ = NXAppBar::build(QString(),
        { .actions = { refresh_, sortAction_, helpAction_, addAction_ },
            .centerTitle = true,
            .scrollTarget = scroll_,
            .tapScrollToTop = true });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);

    // The type bar: chips in a row that scrolls sideways.
    typeBar_->setFixedHeight(48);
    auto *typeLayout = new QVBoxLayout(typeBar_);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    auto *chipScroll = new QScrollArea(typeBar_);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *chipHost = new QWidget;
    chipRow_ = new QHBoxLayout(chipHost);
    chipRow_->setContentsMargins(12, 8, 12, 8);
    chipRow_->setSpacing(8);
    // This stretch must stay the last item: rebuildChips inserts chip i at index i, ahead of it,
    // which keeps the chips packed to the left.
    chipRow_->addStretch(1);
    chipScroll->setWidget(chipHost);
    typeLayout->addWidget(chipScroll);
    layout->addWidget(typeBar_);

    // The cards.
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 12 above the first card and between two cards, 6 below the last.
    listLayout_->setContentsMargins(12, 12, 12, 6);
    listLayout_->setSpacing(12);
    // Keeps a short list at the top; rebuildCards inserts the tiles ahead of it.
    listLayout_->addStretch(1);
    scroll_->setWidget(listHost_);
    body_->addWidget(scroll_);
    body_->addWidget(sortList_);
    // The move goes to the presenter only. The rows change when rebuildCards hands them a new
    // list, so the view does not reorder itself.
    connect(sortList_, &CategorySortListView::moveRequested, this,
        [this](int from, int to) { presenter_->moveCard(from, to); });

    // Nothing to show.
    auto *emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->addStretch(1);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText_);
    emptyLayout->addSpacing(12);
    emptyGuide_->setAlignment(Qt::AlignCenter);
    emptyGuide_->setCursor(Qt::PointingHandCursor);
    emptyGuide_->setTextFormat(Qt::PlainText);
    emptyLayout->addWidget(emptyGuide_);
    // One part of the free height goes above the text and two parts below: with 300 to spare, the
    // text starts 100 from the top.
    emptyLayout->addStretch(2);
    body_->addWidget(empty_);
    layout->addWidget(body_, 1);

    auto *saveLayout = new QHBoxLayout(saveBar_);
    saveLayout->setContentsMargins(16, 10, 16, 10);
    saveLayout->addWidget(save_);
    saveBar_->setAutoFillBackground(true);
    layout->addWidget(saveBar_);

    // Everything that depends on data stays hidden until rebuild finds the presenter loaded, so
    // the empty view does not flash up before the first result.
    body_->setVisible(false);
    typeBar_->setVisible(false);
    saveBar_->setVisible(false);
}

QString CardManage::helpUrl()
{
    return GotoHandler::kDocsHost + QStringLiteral("/plugin/card_manage.html");
}

// Both events lead to refreshAuto, the same call that does the first load in onStart.
BaseState::EventMap CardManage::initEventBus()
{
    return {
        onEvent(kEventCardSubmit, [this] { presenter_->refreshAuto(); }),
        AccountEvents::onChanged([this] {
            // A sign-in does not reload; signing out shows what is stored for nobody.
            if (!session_.signedIn())
                presenter_->refreshAuto();
        }),
    };
}

// Connects the presenter's values to the widgets. The watchers are registered before refreshAuto
// at the end, so the first load finds them in place.
void CardManage::onStart()
{
    const auto refreshView = [this](const auto &) { rebuild(); };
    // The tiles are replaced first, and then rebuild picks the stack page that fits the new list.
    presenter_->shownCards.watch(this, [this](const QList<Card> &) {
        rebuildCards();
        rebuild();
    });
    presenter_->typeCounts.watch(this, [this](const auto &) {
        rebuildChips();
        rebuild();
    });
    presenter_->chosenType.watch(this, [this](int) {
        rebuildChips();
        rebuild();
    });
    presenter_->loaded.watch(this, [this](bool loaded) {
        rebuild();
        // The flag limits the guide to one timer per page, however often loaded is reported. The
        // delay of 300 ms lets the list appear before the sheet covers it.
        if (loaded && !guideScheduled_) {
            guideScheduled_ = true;
            Timers::singleShot(300, this, [this] { showSortGuide(); });
        }
    });
    presenter_->orderChanged.watch(this, refreshView);
    presenter_->savingOrder.watch(this, refreshView);
    presenter_->sortMode.watch(this, refreshView);
    presenter_->loadState().watch(this, [this](const LoadState &state) {
        if (refresh_)
            refresh_->updateRefreshState(state.isLoading());
    });
    presenter_->refreshAuto();
}

// Replaces all tiles by new ones in the order of shownCards.
void CardManage::rebuildCards()
{
    for (CardItemWidget *card : std::as_const(cards_)) {
        listLayout_->removeWidget(card);
        card->hide();
        // Deletion waits for the event loop, since a rebuild may be reached from a tile's own
        // handler; hiding takes the old tile off the screen at once.
        card->deleteLater();
    }
    cards_.clear();
    const QList<Card> &shown = presenter_->shownCards.get();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // A copy, which the tap handler also keeps, so an open tile does not depend on a list that
        // a reload replaces.
        const Card card = shown.at(i);
        auto *item = new CardItemWidget(
            card, [this, card] { showOptions(card); }, listHost_);
        listLayout_->insertWidget(int(i), item);
        cards_.append(item);
    }
    sortRows_->setCards(shown);
}

// Recreates the chips from typeCounts, one per pair of type and count. The texts hold translated
// names, so retranslate calls this too.
void CardManage::rebuildChips()
{
    for (NXChoiceChip *chip : std::as_const(chips_)) {
        chipRow_->removeWidget(chip);
        chip->hide();
        // A tap on a chip changes the type, which leads back here, so the tapped chip may still be
        // in its handler and must not be deleted directly.
        chip->deleteLater();
    }
    chips_.clear();
    const S &s = S::current();
    const QList<QPair<int, int>> &counts = presenter_->typeCounts.get();
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const auto [type, count] = counts.at(i);
        const QString name
            = type == CardManagePresenter::kAllTypes ? s.all() : RecordTexts::cardName(type);
        auto *chip = new NXChoiceChip(withParentheses(name, QString::number(count)),
            [this, type] { presenter_->changeType(type); }, { .filled = true, .radius = 16 });
        chip->setMarked(type == presenter_->chosenType.get());
        chipRow_->insertWidget(int(i), chip);
        chips_.append(chip);
    }
}

void CardManage::rebuild()
{
    const bool loaded = presenter_->loaded.get();
    const bool hasCards = !presenter_->shownCards.get().isEmpty();
    const bool allShown = presenter_->chosenType.get() == CardManagePresenter::kAllTypes;
    // Sorting needs the full list: with a type filter on, the normal tiles are shown even while
    // sortMode is set, and the sort list returns once all types are chosen again.
    const bool sorting = presenter_->sortMode.get() && allShown && hasCards;
    body_->setVisible(loaded);
    // The counts include the entry for all types, so one card type gives two entries and no bar,
    // while two types give three entries and the bar appears.
    typeBar_->setVisible(loaded && presenter_->typeCounts.get().size() > 2);
    // The empty view wins over both lists. The casts give the two list widgets a common type,
    // which the conditional operator needs.
    body_->setCurrentWidget(!hasCards ? empty_
            : sorting                 ? static_cast<QWidget *>(sortList_)
                                      : static_cast<QWidget *>(scroll_));
    sortAction_->setVisible(hasCards);
    helpAction_->setVisible(hasCards);
    // The tint follows the mode itself and not the visible list, so it stays on while a type
    // filter holds the sort list back.
    sortAction_->setIconColor(presenter_->sortMode.get() ? AppTheme::current().colorScheme.secondary
                                                         : AppTheme::current().appBarTitle.color);
    saveBar_->setVisible(presenter_->orderChanged.get());
    save_->setLoading(presenter_->savingOrder.get());
}

void CardManage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.card_manage_title());
    refresh_->setToolTip(s.common_refresh());
    sortAction_->setToolTip(s.common_sort());
    helpAction_->setToolTip(s.common_help());
    addAction_->setToolTip(s.asset_add());
    emptyText_->setText(s.card_manage_no_date());
    emptyGuide_->setText(s.card_manage_guide());
    save_->setText(s.common_save_orders());
    for (CardItemWidget *card : std::as_const(cards_))
        card->retranslate();
    rebuildChips();
}

void CardManage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle hint = theme.bodyMedium;
    hint.color = theme.hintColor;
    styleText(emptyText_, hint);
    TextStyle link = theme.bodyMedium;
    link.color = theme.colorScheme.secondary;
    styleText(emptyGuide_, link);
    // The Window colour is painted only with autoFillBackground on, so both are set for each
    // strip.
    for (QWidget *strip : { typeBar_, saveBar_ }) {
        QPalette palette = strip->palette();
        palette.setColor(QPalette::Window, theme.cardColor);
        strip->setPalette(palette);
        strip->setAutoFillBackground(true);
    }
    // The sort icon's colour is taken from the theme in rebuild, so it has to run again after a
    // theme change.
    rebuild();
}

void CardManage::showOptions(const Card &card)
{
    auto *menu = new QWidget;
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const S &s = S::current();
    layout->addWidget(new NXSimpleDialogTitle(s.common_option()));
    // Wraps an action so that the menu closes first; the delete question or the editor then opens
    // from the page and not on top of the menu.
    const auto choice = [menu](std::function<void()> action) {
        return [menu, action = std::move(action)] {
            closeRoute(menu);
            action();
        };
    };
    // The flag is the only difference between the two copy options: true gives the short text,
    // false the full one.
    layout->addWidget(new NXSimpleDialogOption(s.card_copy_short(),
        choice([card] { copyToClipboard(CardManagePresenter::shareText(card, true)); })));
    layout->addWidget(new NXSimpleDialogOption(s.card_copy_full(),
        choice([card] { copyToClipboard(CardManagePresenter::shareText(card, false)); })));
    layout->addWidget(
        new NXSimpleDialogOption(s.common_edit(), choice([this, card] { openEditor(card); })));
    layout->addWidget(
        new NXSimpleDialogOption(s.common_delete(), choice([this, card] { confirmDelete(card); })));
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(this, menu, { .showAsDialog = true });
}

void CardManage::confirmDelete(const Card &card)
{
    const S &s = S::current();
    // The answer arrives after this function has returned, so the handler holds its own copy of
    // the card. Anything but a confirmation leaves the card alone.
    whenDone(showDialogReact(this, s.common_tips(), s.delete_card_msg(),
                 { .themeColor = AppTheme::current().colorScheme.error }),
        this, [this, card](bool confirmed) {
            if (confirmed)
                presenter_->deleteCard(card);
        });
}

void CardManage::openEditor(std::optional<Card> card)
{
    CardSubmitPage::show(this, session_, std::move(card));
}

void CardManage::showSortGuide()
{
    // Asked when the timer fires and not when it is set, so the answer is current.
    if (!presenter_->sortGuideDue())
        return;
    const S &s = S::current();
    auto *sheet = new SimpleTipsSheet(
        s.card_sort_tip_title(), s.card_sort_tip_msg(), s.common_i_see(), [this](QWidget *sheet) {
            // The guide is marked as seen in the sheet's callback, not when it is shown.
            presenter_->markSortGuideSeen();
            closeRoute(sheet);
        });
    showSheet(this, sheet);
}

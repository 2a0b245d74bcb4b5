#include "gui/asset/asset_list_page.h"

#include "base/asset/asset_list_presenter.h"
#include "base/asset/asset_page_args.h"
#include "base/asset/grace_period_presenter.h"
#include "base/asset_record/asset_record_page_args.h"
#include "base/asset_record/balance_sheet.h"
#include "base/asset_record/debt_ratio.h"
#include "base/config/user_api_configs.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/records/filter/date_filter.h"
#include "base/texts/record_texts.h"
#include "base/user_info/user_info_page_args.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "base/utils/when_done.h"
#include "gui/asset/asset_delete_flow.h"
#include "gui/asset/asset_item_widget.h"
#include "gui/asset/asset_navigation.h"
#include "gui/asset/choose_asset_type_sheet_widget.h"
#include "gui/asset/grace_period_list_sheet.h"
#include "gui/currency/currency_set_detail_sheet.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/linear_percent_view.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/tappable.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

std::optional<QString> signedInUser(const UserSession &session)
{
    return session.signedIn() ? std::optional(session.userId()) : std::nullopt;
}

QString baseSign()
{
    return CurrencySigns::getBaseCurrencySign();
}

// A card-coloured block that runs `onTap` when clicked.
using TapCard = LeftClickTappable<CardFrame>;

QLabel *label(const QString &text, TextStyleFn style)
{
    auto *l = new ThemedLabel(text, std::move(style));
    l->setTextFormat(Qt::PlainText);
    return l;
}

TextStyle caption()
{
    return AppTheme::current().bodySmall;
}

TextStyle money(int size)
{
    TextStyle style = AppTheme::current().titleLarge;
    style.pixelSize = size;
    style.weight = QFont::Bold;
    return style;
}

// A title over a value, the halves of the totals card.
QWidget *headerItem(
    const char *name, const QString &title, const QString &value, std::function<void()> onTap)
{
    auto *item = new TapCard(std::move(onTap), buildCardBg({ .bgColor = Qt::transparent }));
    item->setObjectName(QLatin1String(name));
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label(title, caption));
    column->addWidget(label(value, [] { return money(16); }));
    return item;
}

} // namespace

AssetListPage::AssetListPage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new AssetListPresenter(db, session, signedInUser(session), this))
    , grace_(new GracePeriodPresenter(db, signedInUser(session).value_or(QString()), this))
    , bar_(NXAppBar::build(QString()))
    , scroll_(new QScrollArea(this))
    , db_(db)
    , session_(session)
{
    buildActions();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(scroll_, 1);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // It takes the keys when it opens or is clicked (its keys reach it), but is no Tab stop:
    // it draws no mark of its own.
    setFocusPolicy(Qt::ClickFocus);
}

void AssetListPage::buildActions()
{
    QList<QWidget *> actions;
    refresh_ = nullptr;
    if (presenter_->isSignedIn()) {
        refresh_ = new NXRefreshAppBarButton([this] { presenter_->doRefresh(true, true); });
        actions << refresh_;
        actions << NXAppBar::buildSimpleBarAction([] { openPage(HideAssetListPageArgs {}); },
            { .icon = Icons::kVisibilityOff, .tooltips = S::current().asset_title_hide() });
    }
    actions << NXAppBar::buildSimpleBarAction([this] { addAccountFlow(); },
        { .icon = Icons::kAdd, .tooltips = S::current().asset_add() });
    bar_->setActions(actions);
}

void AssetListPage::followAccount()
{
    const std::optional<QString> user = signedInUser(session_);
    if (user != presenter_->userId()) {
        presenter_->setUserId(user);
        grace_->setUserId(user.value_or(QString()));
        reloadBalanceSheetSwitch();
        buildActions();
        grace_->load();
    }
    presenter_->doRefresh(true);
}

BaseState::EventMap AssetListPage::initEventBus()
{
    const auto local = [this] { presenter_->doRefresh(false); };
    const auto force = [this] { presenter_->doRefresh(true); };
    return {
        AssetEvents::onSubmitted(local),
        onEvent(kEventAssetRefreshLocal, local),
        onEvent(kEventAssetRefreshForce, force),
        AccountEvents::onChanged([this] { followAccount(); }),
        onEvent(kEventInstallRefreshLoc, force),
        onEvent(kEventGracePeriodRefresh, [this] { grace_->load(); }),
    };
}

void AssetListPage::onStart()
{
    presenter_->revision.watch(this, [this](qint64) { rebuild(); });
    grace_->revision.watch(this, [this](qint64) { rebuild(); });
    presenter_->loadState().watch(this, [this](const LoadState &state) {
        if (refresh_)
            refresh_->updateRefreshState(state.isLoading());
    });
    presenter_->followWindow();
    // The entry row follows the feature switch (the list sheet can turn it off).
    gracePeriodSwitchProvider().watch(this, [this](bool) { grace_->load(); });
    reloadBalanceSheetSwitch();
    balanceSheetSwitchProvider().watch(this, [this](bool) { rebuild(); });
    presenter_->doRefresh(true);
}

void AssetListPage::retranslate()
{
    bar_->setTitle(S::current().asset_title());
    rebuild();
}

void AssetListPage::applyTheme()
{
    rebuild();
}

void AssetListPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && presenter_->isSignedIn()) {
        presenter_->doRefresh(true, true);
        return;
    }
    BasePage::keyPressEvent(event);
}

bool AssetListPage::focusNextPrevChild(bool next)
{
    // The cards are made anew at every change: Tab follows them as they are shown.
    orderTabStopsAsShown({ bar_, scroll_ });
    return BasePage::focusNextPrevChild(next);
}

void AssetListPage::rebuild()
{
    if (!isStarted())
        return;
    const int scrollY = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    // A card or row that held the keys (a group folded by Return, figures come in, an account
    // added or deleted elsewhere) is made anew: the keys go to the new one of the same key (the
    // same of its stops), or to the nearest one left when its account went.
    const KeysOnRebuiltRow<QString> keys(this, blocks_);
    blocks_.clear();
    const auto replaceContent = [this] {
        // Out of the tree at once, deleted once the event that rebuilt it (a key on a card of
        // it) has ended.
        if (QWidget *old = scroll_->takeWidget()) {
            old->hide();
            old->deleteLater();
        }
        scroll_->setWidget(content_);
    };
    content_ = new QWidget;
    auto *list = new QVBoxLayout(content_);
    list->setContentsMargins(Dimens::getContentPaddingH(), 12, Dimens::getContentPaddingH(), 24);
    list->setSpacing(0);
    signedOut_ = nullptr;
    if (const EmptyReason reason = presenter_->emptyReason(); !reason.isNone()) {
        // Signed out: why the page has nothing, and the way in.
        const S &s = S::current();
        signedOut_ = new EmptyListHintWidget;
        signedOut_->showReason(reason,
            {
                .onSignIn = [] { openPage(LoginPageArgs {}); },
                .signedOutHint = s.asset_not_login_hint(),
                .signedOutTitle = s.login_check_not(),
            });
        list->addWidget(signedOut_, 1);
        blocks_.insert(QStringLiteral("signedOut"), signedOut_);
        replaceContent();
        keys.restore(blocks_);
        return;
    }
    const auto add = [this, list](const QString &key, QWidget *block) {
        list->addWidget(block);
        blocks_.insert(key, block);
    };
    add(QStringLiteral("top"), buildTopHeader());
    if (balanceSheetSwitchProvider().get()) {
        list->addSpacing(12);
        add(QStringLiteral("balanceSheet"), buildBalanceSheetCard());
    }
    if (presenter_->isSignedIn()) {
        list->addSpacing(12);
        add(QStringLiteral("debtLoan"), buildDebtLoanCard());
    }

    const AssetStat &stat = presenter_->stat();
    AssetRowActions actions;
    actions.onTap = [](const Asset &asset) { asset_navigation::gotoDetails(asset); };
    actions.onEdit = [](const Asset &asset) { asset_navigation::gotoEdit(asset); };
    actions.onDelete = [this](const Asset &asset) {
        AssetDeleteFlow::start(this, asset, session_, {}, db_, QString());
    };
    actions.onHide = [this](const Asset &asset) { onHideAsset(asset); };
    actions.onSort = [](const Asset &asset) { openPage(AssetSortArgs { .type = asset.type }); };
    for (int i = 0; i < stat.itemList.size(); ++i) {
        const AssetItem &item = stat.itemList[i];
        if (item.isGroupHeader()) {
            if (item.type == Asset::kTypeDebtLoan)
                continue;
            list->addSpacing(12);
            add(QStringLiteral("group%1").arg(item.type), buildGroupHeader(i));
        } else if (item.asset && item.visible && item.asset->type != Asset::kTypeDebtLoan) {
            add(QStringLiteral("asset%1").arg(item.asset->assetId),
                new AssetItemWidget(*item.asset, actions));
        }
    }
    if (stat.itemList.isEmpty()) {
        list->addSpacing(24);
        QLabel *hint = label(S::current().asset_close_guide(), caption);
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignCenter);
        list->addWidget(hint);
    }
    list->addStretch(1);
    replaceContent();
    scroll_->verticalScrollBar()->setValue(scrollY);
    keys.restore(blocks_);
}

QWidget *AssetListPage::buildTopHeader()
{
    const AssetStat &stat = presenter_->stat();
    const S &s = S::current();
    const bool converting = stat.needConvertCurrency();
    const QString sign = baseSign();
    auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);
    column->addWidget(label(s.net_assets(), caption));
    column->addWidget(label(formatMoney(stat.getLeft(), -1, sign), [] { return money(26); }));
    auto *halves = new QHBoxLayout;
    halves->addWidget(
        headerItem("assetTotalAmount", s.asset_total_amount(),
            converting ? s.currency_converting() : formatMoney(stat.getTotalMoney(), -1, sign),
            [this] {
                const AssetStat &st = presenter_->stat();
                if (!st.hasMultipleCurrency() || !st.priceMap)
                    return;
                CurrencySetDetailSheet::show(this, st.moneySet, st.priceMap, session_);
            }),
        1);
    halves->addWidget(
        headerItem("assetTotalDebt", s.asset_total_debt(),
            converting ? s.currency_converting() : formatMoney(stat.getTotalLiability(), -1, sign),
            [this, converting, sign] {
                if (converting)
                    return;
                const AssetStat &st = presenter_->stat();
                const S &t = S::current();
                const QString message = t.asset_total_borrowed() + QStringLiteral(": ")
                    + formatMoney(st.debtLeft(), -1, sign) + QStringLiteral("\n")
                    + t.credit_card_title() + QStringLiteral(": ")
                    + formatMoney(st.getTotalCredit(), -1, sign);
                showDialogReact(this, t.asset_total_debt(), message,
                    { .confirmText = t.common_close(), .withCancel = false });
            }),
        1);
    column->addSpacing(8);
    column->addLayout(halves);
    return card;
}

QWidget *AssetListPage::buildBalanceSheetCard()
{
    // The current month's balance sheet of the listed accounts.
    const BalanceSheet sheet = BalanceSheet::newSheetFromAssetStat(
        presenter_->stat(), DateFilter::newMonthFilter(), UserApiConfigs::getBaseCurrency());
    const S &s = S::current();
    const double ratio = sheet.getDebtRatio();
    auto *card
        = new TapCard([] { openPage(AssetTrendPageArgs {}); }, buildCardBg({ .cornerSize = 12 }));
    card->setObjectName(QStringLiteral("balanceSheetCard"));
    card->setFocusOutlineRadius(12);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 14, 20, 14);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(label(s.asset_balance_sheet_title(), [] { return money(15); }), 1);
    auto *more = new IconButton(Icons::kMore);
    more->setObjectName(QStringLiteral("balanceSheetMore"));
    more->setToolTip(s.common_more());
    connect(more, &QAbstractButton::clicked, this, [this] { openBalanceSheetOptions(); });
    titleRow->addWidget(more);
    column->addLayout(titleRow);
    column->addWidget(
        buildLinearPercentView(std::min(ratio, 1.0), DebtRatio::getLevel(ratio).color));
    auto *line = new QHBoxLayout;
    line->addWidget(label(QString::number(sheet.assetCount)
            + countUnit(sheet.assetCount, s.asset_summary_count_1(), s.asset_summary_count_1_one())
            + QStringLiteral(" | ") + QString::number(sheet.liabilityCount)
            + countUnit(
                sheet.liabilityCount, s.asset_summary_count_2(), s.asset_summary_count_2_one()),
        caption));
    line->addStretch(1);
    line->addWidget(label(s.debt_ratio() + s.common_money_space()
            + formatMoney(ratio * 100, -1, QString(), 2, false, false) + QStringLiteral("%"),
        [] { return money(13); }));
    column->addLayout(line);
    return card;
}

QWidget *AssetListPage::buildDebtLoanCard()
{
    const AssetStat &stat = presenter_->stat();
    const S &s = S::current();
    auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(20, 12, 20, 12);
    const auto half = [this](const QString &title, double amount, int stype) {
        const char *name = stype == Asset::kSubTypeDebt ? "assetTotalBorrowed" : "assetTotalLent";
        return headerItem(name, title, formatMoney(std::abs(amount)), [session = &session_, stype] {
            if (!session->checkLogin())
                return;
            openPage(DebtLoanHomeArgs { .stype = stype, .status = 0 });
        });
    };
    row->addWidget(half(s.asset_total_borrowed(), stat.debtLeft(), Asset::kSubTypeDebt), 1);
    auto *divider = new QWidget;
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, AppTheme::current().dividerColor);
    divider->setPalette(palette);
    row->addWidget(divider);
    row->addSpacing(16);
    row->addWidget(half(s.asset_total_lent(), stat.loanLeft(), Asset::kSubTypeLoan), 1);
    return card;
}

QWidget *AssetListPage::buildGroupHeader(int index)
{
    const AssetStat &stat = presenter_->stat();
    const AssetItem &item = stat.itemList[index];
    const bool folded = !item.visible;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool roundAll = folded;
    auto *header = new TapCard([this, index] { presenter_->toggleGroup(index); },
        roundAll ? buildCardBg() : buildCardBgRoundTop());
    header->setObjectName(QStringLiteral("assetGroupHeader"));
    auto *line = new QHBoxLayout(header);
    line->setContentsMargins(16, 12, 12, 12);
    line->addWidget(label(RecordTexts::assetTypeName(item.type), [] { return money(15); }), 1);
    const QString sum = stat.needConvertCurrency()
        ? QString()
        : formatMoney(stat.groupMoneyInBase(item), -1, baseSign());
    line->addWidget(label(sum, [] { return AppTheme::current().bodyMedium; }));
    auto *arrow = new QLabel;
    arrow->setPixmap(Icons::icon(
        folded ? Icons::kChevronRight : Icons::kChevronDown, AppTheme::current().hintColor)
                         .pixmap(20, 20));
    line->addWidget(arrow);
    column->addWidget(header);

    if (item.type == Asset::kTypeCredit && !folded) {
        const GracePeriodEntryText entry = grace_->entryText();
        if (entry.shown) {
            auto *row
                = new TapCard([this] { openGracePeriods(); }, buildCardBg({ .cornerSize = 0 }));
            row->setObjectName(QStringLiteral("gracePeriodEntry"));
            auto *l = new QHBoxLayout(row);
            l->setContentsMargins(16, 8, 12, 8);
            auto *icon = new QLabel;
            icon->setPixmap(
                Icons::icon(Icons::kEventAvailable, AppTheme::current().colorScheme.secondary)
                    .pixmap(18, 18));
            l->addWidget(icon);
            l->addWidget(label(S::current().grace_period_today(), caption));
            l->addStretch(1);
            QLabel *name = label(entry.name, caption);
            name->setMaximumWidth(160);
            l->addWidget(name);
            const bool noneEnabled = entry.name.isEmpty();
            l->addWidget(label(entry.days, noneEnabled ? TextStyleFn(caption) : TextStyleFn([] {
                return AppTheme::current().bodyMedium;
            })));
            column->addWidget(row);
        }
        if (stat.installMoney() > 0) {
            auto *row = new TapCard([] { openPage(RepeatTaskTabPageArgs { .index = 0 }); },
                buildCardBg({ .cornerSize = 0 }));
            row->setObjectName(QStringLiteral("installmentEntry"));
            auto *l = new QHBoxLayout(row);
            l->setContentsMargins(16, 8, 12, 8);
            l->addWidget(label(S::current().installment_list_title(), caption));
            l->addStretch(1);
            l->addWidget(label(
                formatMoney(-stat.installMoney()), [] { return AppTheme::current().bodyMedium; }));
            column->addWidget(row);
        }
    }
    return box;
}

void AssetListPage::onHideAsset(const Asset &asset)
{
    whenDone(showDialogReact(this, S::current().asset_hide(), S::current().asset_hide_tips()), this,
        [this, asset](bool confirmed) {
            if (confirmed)
                presenter_->hideAsset(asset);
        });
}

void AssetListPage::openGracePeriods()
{
    const std::optional<QString> user = signedInUser(session_);
    if (!user)
        return;
    GracePeriodListSheet::show(this, db_, *user);
}

void AssetListPage::openBalanceSheetOptions()
{
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("balanceSheetOptions"));
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const S &s = S::current();
    layout->addWidget(
        new NXSimpleDialogOption(s.asset_balance_sheet_entry_hide_title(), [this, menu] {
            closeRoute(menu);
            const S &t = S::current();
            whenDone(showDialogReact(this, QString(),
                         t.asset_balance_sheet_entry_hide_msg1() + QStringLiteral("\n")
                             + t.asset_balance_sheet_entry_hide_msg2()),
                this, [this](bool confirmed) {
                    if (confirmed)
                        presenter_->hideBalanceSheet();
                });
        }));
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(this, menu);
}

void AssetListPage::addAccountFlow()
{
    if (!session_.checkLogin())
        return;
    ChooseAssetTypeSheetWidget::startAddAccount(this, session_, true);
}

#include "gui/reimburse/bx_manage_page.h"

#include "base/config/user_api_configs.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/reimburse/bx_manage_presenter.h"
#include "base/reimburse/bx_presenter.h"
#include "base/utils/when_done.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/animation_utils.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/navigation/navigator.h"
#include "gui/reimburse/baoxiao_action_panel.h"
#include "gui/reimburse/baoxiao_list_model.h"
#include "gui/reimburse/baoxiao_list_view.h"
#include "gui/reimburse/baoxiao_upgrade_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <memory>

namespace {

constexpr BXFilterType kBxFilterOrder[]
    = { BXFilterType::Not, BXFilterType::OnlyHas, BXFilterType::All };

int bxFilterIndex(BXFilterType type)
{
    for (int i = 0; i < 3; ++i)
        if (kBxFilterOrder[i] == type)
            return i;
    return 0;
}

} // namespace

BxManagePage::BxManagePage(UserSession &session, int index, Database *db,
    std::optional<QString> userId, std::optional<qint64> bookId, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , session_(session)
    , userId_(userId.value_or(session.userId()))
{
    Q_UNUSED(index);
    presenter_ = new BxManagePresenter(
        userId_, bookId.value_or(session.currentBookId()), session, db_, this);

    segments_ = new NXSlidingSegmentedControl({ QString(), QString(), QString() }, 0);
    connect(segments_, &NXSlidingSegmentedControl::segmentTapped, this,
        [this](int i) { presenter_->setFilterType(kBxFilterOrder[qBound(0, i, 2)]); });
    auto *filter = NXAppBar::buildSimpleBarAction(
        [this] { chooseBook(); }, { .icon = QStringLiteral("filter_list") });
    bar_ = NXAppBar::build(QString(),
        { .actions = { filter },
            .centerTitle = true,
            .tapScrollToTop = true,
            .titleWidget = segments_ });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    stack_ = new QStackedWidget;
    layout->addWidget(stack_, 1);

    listPage_ = new QWidget;
    auto *listLayout = new QVBoxLayout(listPage_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    search_ = new SearchWidgetInList(UserApiConfigs::isTagEnabled()
            ? S::current().search_input_hint_tags()
            : S::current().bill_search_hint(),
        [this](const QString &keyword) { presenter_->search(keyword); });
    listLayout->addWidget(search_);
    model_ = new BaoxiaoListModel(*presenter_, session_, this);
    list_ = new BaoxiaoListView(model_,
        { .onMonthTick
            = [this](
                  const BaoxiaoListRow &row) { presenter_->toggleGroup(*row.group, !row.ticked); },
            .onMonthTap
            = [this](const BaoxiaoListRow &row) { presenter_->toggleCollapse(*row.group); },
            .onBillCheck = [this](const BaoxiaoListRow &row) { onBillCheck(row); },
            .onBillTap =
                [this](const BaoxiaoListRow &row) {
                    BillListView::openBill(this, row.bill.content.bill, true, session_);
                } });
    listLayout->addWidget(list_, 1);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (QWidget *focused = focusWidget(); focused && focused != list_)
            setFocus();
    });
    stack_->addWidget(listPage_);

    // Over the list: the activity indicator before the first load, the empty hint after.
    placeholder_ = new QWidget(listPage_);
    auto *placeholderLayout = new QVBoxLayout(placeholder_);
    busy_ = new ActivityIndicator(14, placeholder_);
    empty_ = new EmptyListHintWidget(S::current().common_no_baoxiao_not_bills(), QString(),
        EmptyListHintWidget::kDefaultImage, 128, placeholder_);
    placeholderLayout->addStretch(1);
    placeholderLayout->addWidget(busy_, 0, Qt::AlignHCenter);
    placeholderLayout->addWidget(empty_, 0, Qt::AlignHCenter);
    placeholderLayout->addStretch(2);
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    list_->installEventFilter(this);

    panel_ = new BaoxiaoActionPanel(
        presenter_->selection, [this] { onCancel(); }, userId_, session_, db_);
    panelFrame_ = new BottomPanelWrapper(panel_, listPage_);
    panelFrame_->hide();
    panelAnim_ = new QVariantAnimation(this);
    panelAnim_->setStartValue(0.0);
    panelAnim_->setEndValue(1.0);
    panelOffset_ = AnimationUtils::buildBottomUpPanelAnim(panelAnim_);
    panelOffset_->setParent(this);
    connect(panelAnim_, &QVariantAnimation::valueChanged, this, [this] { placePanel(); });
    connect(panelAnim_, &QVariantAnimation::finished, this, [this] {
        if (!panelShown_)
            panelFrame_->hide();
    });
}

BxManagePage::~BxManagePage() = default;

QWidget *BxManagePage::panelFrame() const
{
    return panelFrame_;
}

int BxManagePage::shownList() const
{
    return bxFilterIndex(presenter_->filterType.get());
}

void BxManagePage::setShownList(int index)
{
    presenter_->setFilterType(kBxFilterOrder[qBound(0, index, 2)]);
}

void BxManagePage::onStart()
{
    presenter_->upgraded.watch(this, [this](bool) { showContent(); });
    presenter_->listVersion.watch(this, [this](int) { onListChanged(); });
    presenter_->filterType.watch(this, [this](BXFilterType type) {
        segments_->setCurrentIndex(bxFilterIndex(type));
        onListChanged();
    });
    connect(
        &presenter_->selection, &StateHolderBase::changed, this, [this] { onSelectionChanged(); });
    connect(&presenter_->tickedMonths, &StateHolderBase::changed, model_,
        &BaoxiaoListModel::refreshChecks);
    if (presenter_->upgraded.get())
        presenter_->load();
}

void BxManagePage::onDispose()
{
    panelAnim_->stop();
}

BaseState::EventMap BxManagePage::initEventBus()
{
    const auto reload = [this] {
        if (presenter_->upgraded.get())
            presenter_->load();
    };
    return {
        onEvent(kEventBillBaoxiaoChange,
            [reload] {
                qDebug() << "BxManagePage: reimbursements changed";
                reload();
            }),
        BillEvents::onSyncSucceeded(reload),
        BillEvents::onDeleted(reload),
    };
}

void BxManagePage::showContent()
{
    if (presenter_->upgraded.get()) {
        stack_->setCurrentWidget(listPage_);
        return;
    }
    if (!upgrade_) {
        QPointer<BxManagePage> self(this);
        upgrade_ = new BaoxiaoUpgradeWidget(
            userId_,
            [self](bool upgraded) {
                if (self)
                    self->presenter_->onUpgraded(upgraded);
            },
            session_);
        stack_->addWidget(upgrade_);
    }
    stack_->setCurrentWidget(upgrade_);
}

void BxManagePage::onListChanged()
{
    model_->rebuild();
    const bool loaded = presenter_->isLoaded();
    const bool empty
        = loaded && (!presenter_->monthList() || presenter_->monthList()->bills().isEmpty());
    busy_->setVisible(!loaded);
    empty_->setVisible(empty);
    placeholder_->setVisible(!loaded || empty);
    const S &s = S::current();
    QString hint;
    switch (presenter_->filterType.get()) {
    case BXFilterType::Not:
        hint = s.common_no_baoxiao_not_bills();
        break;
    case BXFilterType::OnlyHas:
        hint = s.common_no_baoxiaoed_bills();
        break;
    case BXFilterType::All:
        hint = s.common_no_baoxiao_bills();
        break;
    }
    if (QLabel *title = empty_->titleLabel())
        title->setText(hint);
}

void BxManagePage::onSelectionChanged()
{
    model_->refreshChecks();
    const bool show = !presenter_->selection.isEmpty();
    if (show == panelShown_)
        return;
    panelShown_ = show;
    panelAnim_->stop();
    panelAnim_->setDirection(show ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    panelAnim_->setDuration(show ? kPanelInMs : kPanelOutMs);
    if (show) {
        panelFrame_->show();
        panelFrame_->raise();
    }
    placePanel();
    panelAnim_->start();
}

void BxManagePage::placePanel()
{
    const QSize area = listPage_->size();
    const int height = qMin(panelFrame_->sizeHint().height(), area.height());
    panelFrame_->resize(area.width(), height);
    const QPoint home(0, area.height() - height);
    const QPointF offset = panelOffset_->value();
    panelFrame_->move(home + QPoint(int(offset.x() * area.width()), int(offset.y() * height)));
}

void BxManagePage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    placePanel();
}

bool BxManagePage::eventFilter(QObject *watched, QEvent *event)
{
    // The list's own geometry: when the page is resized its layout has not yet placed the list.
    if (watched == list_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeholder_->setGeometry(list_->geometry());
    return BasePage::eventFilter(watched, event);
}

void BxManagePage::onBillCheck(const BaoxiaoListRow &row)
{
    const Bill &bill = row.bill.content.bill;
    if (!presenter_->checkCanSelect(bill)) {
        showMixedCurrencyDialog();
        return;
    }
    presenter_->toggleBill(bill);
}

void BxManagePage::showMixedCurrencyDialog()
{
    const S &s = S::current();
    showDialogReact(this, s.common_tips(), s.baoxiao_can_not_select_multiple_currency(),
        { .confirmText = s.common_i_see(),
            .themeColor = AppTheme::current().colorScheme.error,
            .withCancel = false });
}

void BxManagePage::chooseBook()
{
    auto sheet = std::make_shared<QPointer<QWidget>>();
    QPointer<BxManagePage> self(this);
    ChooseBookArgs args;
    args.listType = -1;
    args.preselectId = presenter_->bookId.get();
    args.singleChoice = true;
    args.title = S::current().title_choose_book();
    args.onChoose = [self, sheet](const Book &book) {
        if (!self || book.bookId == self->presenter_->bookId.get())
            return;
        if (*sheet)
            closeRoute(*sheet);
        self->presenter_->chooseBook(book.bookId);
    };
    *sheet = new ChooseBookSheet(args, session_, db_);
    showSheet(this, *sheet);
}

void BxManagePage::onCancel()
{
    QPointer<BxManagePage> self(this);
    whenDone(BxPresenter(userId_, session_, db_).cancelBaoXiao(presenter_->selection.list()), this,
        [self](bool done) {
            if (done && self)
                self->presenter_->selection.clear();
        });
}

void BxManagePage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.baoxiao_title());
    segments_->setLabels({ s.baoxiao_not_short(), s.baoxiao_ed_short(), s.all() });
    onListChanged();
}

void BxManagePage::applyTheme()
{
    model_->rebuild();
}

#include "gui/reimburse/baoxiao_pack_detail_page.h"

#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/reimburse/baoxiao_pack_detail_presenter.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPackDetailSpacing = 12;

BillListViewOptions packRecordRows()
{
    BillListViewOptions options;
    options.row.showDate = true;
    options.row.fullDate = true;
    return options;
}

} // namespace

BaoxiaoPackDetailPage::BaoxiaoPackDetailPage(
    const Bill &pack, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new BaoxiaoPackDetailPresenter(
          pack, db, [&session] { return session.userId(); }, this))
    , scroll_(new QScrollArea(this))
    , list_(new BillListView(session, packRecordRows(), nullptr))
    , hint_(new QLabel)
    , bar_(NXAppBar::build(
          QString(), { .scrollTarget = scroll_, .tapScrollToTop = true, .withDivider = true }))
{
    setObjectName(QStringLiteral("BaoxiaoPackDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);

    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("baoxiaoPackContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kPackDetailSpacing, kPackDetailSpacing, kPackDetailSpacing, 0);
    column->setSpacing(0);
    list_->setShrinkWrap(true);
    column->addWidget(list_);
    hint_->setWordWrap(true);
    hint_->setTextFormat(Qt::PlainText);
    hint_->setContentsMargins(
        kPackDetailSpacing, kPackDetailSpacing, kPackDetailSpacing, kPackDetailSpacing);
    column->addWidget(hint_);
    column->addStretch(1);
    scroll_->setWidget(content);
    layout->addWidget(scroll_, 1);
}

BaoxiaoPackDetailPage::~BaoxiaoPackDetailPage() = default;

BaseState::EventMap BaoxiaoPackDetailPage::initEventBus()
{
    const auto reload = [this] { presenter_->load(); };
    return { BillEvents::onEdited(reload), BillEvents::onDeleted(reload) };
}

void BaoxiaoPackDetailPage::onStart()
{
    presenter_->records.watch(this, [this](const auto &) { showRecords(); });
    presenter_->load();
}

void BaoxiaoPackDetailPage::showRecords()
{
    const std::optional<QList<Bill>> &records = presenter_->records.get();
    const qsizetype count = records ? records->size() : 0;
    bar_->setTitle(BaoxiaoPackDetailPresenter::title(S::current().ed_baoxiao_pack_detail(), count));
    if (count > 0)
        list_->billModel()->setBills(*records);
    else
        list_->billModel()->clear();
    list_->setVisible(count > 0);
}

void BaoxiaoPackDetailPage::retranslate()
{
    hint_->setText(S::current().baoxiao_pack_hint());
    showRecords();
}

void BaoxiaoPackDetailPage::applyTheme()
{
    styleText(hint_, AppTheme::current().bodySmall);
}

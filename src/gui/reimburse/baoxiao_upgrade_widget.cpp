#include "gui/reimburse/baoxiao_upgrade_widget.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/reimburse/bx_upgrade_presenter.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/when_done.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/process_button.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A full synchronisation of `session`, run by a synchroniser that lives as long as the run.
QCoro::Task<bool> upgradeSync(UserSession &session)
{
    auto syncer = std::make_unique<DataSyncerV2>(session);
    // Part of the upgrade the user started: its failure is told.
    co_return co_await syncer->startSync(/*byUser=*/true);
}

} // namespace

BaoxiaoUpgradeWidget::BaoxiaoUpgradeWidget(QString userId, std::function<void(bool)> onUpgraded,
    UserSession &session, BxUpgradePresenter *presenter, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter ? presenter
                           : new BxUpgradePresenter(std::move(userId), session,
                               [&session] { return upgradeSync(session); }))
    , onUpgraded_(std::move(onUpgraded))
    , start_(new ProcessButton(QString(), [this] { startUpgrade(); }))
{
    presenter_->setParent(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto *card = new CardFrame(buildCardBg());
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    for (QLabel *&line : lines_) {
        line = new QLabel;
        line->setWordWrap(true);
        column->addWidget(line);
    }
    column->addWidget(start_);
    outer->addWidget(card);
    outer->addStretch(1);
    connect(&presenter_->busy, &StateHolderBase::changed, this,
        [this] { start_->setLoading(presenter_->busy.get()); });
    retranslate();
    applyTheme();
}

void BaoxiaoUpgradeWidget::startUpgrade()
{
    if (presenter_->busy.get())
        return;
    QPointer<BaoxiaoUpgradeWidget> self(this);
    whenDone(presenter_->startUpgrade(), this, [self](bool upgraded) {
        if (upgraded && self && self->onUpgraded_)
            self->onUpgraded_(true);
    });
}

void BaoxiaoUpgradeWidget::retranslate()
{
    const S &s = S::current();
    lines_[0]->setText(s.baoxiao_upgrade_title());
    lines_[1]->setText(s.baoxiao_upgrade_msg1());
    lines_[2]->setText(s.baoxiao_upgrade_msg2());
    lines_[3]->setText(s.baoxiao_upgrade_msg3());
    lines_[4]->setText(s.baoxiao_upgrade_msg4());
    start_->setText(s.baoxiao_upgrade_confirm());
}

void BaoxiaoUpgradeWidget::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    for (int i = 0; i < 4; ++i)
        styleText(lines_[i], theme.bodyMedium);
    TextStyle warning = theme.bodyMedium;
    warning.color = warningColor(theme.isDark());
    styleText(lines_[4], warning);
}

void BaoxiaoUpgradeWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

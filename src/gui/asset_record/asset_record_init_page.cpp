#include "gui/asset_record/asset_record_init_page.h"

#include "base/asset_record/asset_record_init_presenter.h"
#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "gui/asset_record/asset_record_setting_page.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AssetRecordInitPage::AssetRecordInitPage(
    QString userId, std::function<void()> onReady, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , presenter_(new AssetRecordInitPresenter(std::move(userId), session, this))
    , onReady_(std::move(onReady))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The bar lets the page's canvas show, in whichever theme is in use.
    column->addWidget(NXAppBar::build(QString(),
        { .automaticallyImplyLeading = false, .backgroundColor = QColor(Qt::transparent) }));
    column->addSpacing(48);

    column->addWidget(
        assetRecordGuidePicture(QStringLiteral(":/assets/icons/asset_record_guide_start.svg")));

    busy_ = new ActivityIndicator;
    column->addWidget(busy_, 0, Qt::AlignHCenter);
    status_ = new QLabel;
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    column->addWidget(status_);

    failedRow_ = new QWidget;
    auto *row = new QHBoxLayout(failedRow_);
    row->setContentsMargins(48, 0, 48, 0);
    row->setSpacing(12);
    back_ = new NXSecondaryButton(QString(), [this] { closePage(); });
    retry_ = new NXButtonCommon(QString(), [this] { presenter_->start(); });
    row->addWidget(back_, 1);
    row->addWidget(retry_, 1);
    column->addWidget(failedRow_);
    column->addStretch();
}

void AssetRecordInitPage::onStart()
{
    presenter_->phase.watch(this, [this](AssetRecordInitPresenter::Phase) { showPhase(); });
    presenter_->start();
}

void AssetRecordInitPage::retranslate()
{
    back_->setText(S::current().common_back());
    retry_->setText(S::current().common_retry());
    showPhase();
}

void AssetRecordInitPage::showPhase()
{
    using Phase = AssetRecordInitPresenter::Phase;
    const Phase phase = presenter_->phase.get();
    const bool failed = phase == Phase::Failed;
    busy_->setVisible(!failed);
    failedRow_->setVisible(failed);
    const S &s = S::current();
    status_->setText(failed ? s.network_error_retry() : s.asset_record_init_processing());
    bindTextStyle(status_, [failed] {
        TextStyle style = AppTheme::current().bodyMedium;
        style.color
            = failed ? AppTheme::current().colorScheme.error : AppTheme::current().textCaption;
        return style;
    });
    if (phase == Phase::Done) {
        std::function<void()> onReady = onReady_;
        closePage();
        if (onReady)
            onReady();
    }
}

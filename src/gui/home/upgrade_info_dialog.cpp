#include "gui/home/upgrade_info_dialog.h"

#include "base/intl/s.h"
#include "base/utils/app_config.h"
#include "gui/kit/buttons.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

UpgradeInfoDialog::UpgradeInfoDialog(QWidget *parent)
    : BasePage(parent)
    , title_(new QLabel(this))
    , version_(new QLabel(this))
    , confirm_(new NXButtonCommon(QString(), [this] { closeRoute(this); }))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    for (QLabel *label : { title_, version_ }) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addSpacing(8);
    layout->addWidget(confirm_);
    setMinimumWidth(320);
}

void UpgradeInfoDialog::retranslate()
{
    const S &s = S::current();
    title_->setText(s.change_log_title());
    const AppConfig &config = AppConfig::current();
    version_->setText(s.app_name() + QStringLiteral(" ") + config.versionName + QStringLiteral(" (")
        + config.buildNumberText() + QStringLiteral(")"));
    confirm_->setText(s.common_confirm());
}

void UpgradeInfoDialog::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(title_, theme.appBarTitle);
    styleText(version_, theme.bodyMedium);
}

#include "gui/tags/tag_manage_page.h"

#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/refresh_button.h"
#include "gui/tags/archive_tag_page.h"
#include "gui/tags/tag_list_page.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

QString TagManagePage::helpAddress()
{
    return GotoHandler::kDocsHost + QStringLiteral("/tags.html");
}

TagManagePage::TagManagePage(Database *db, QWidget *parent)
    : BasePage(parent)
    , list_(new TagListPage(db))
    , archive_(new ArchiveTagPage(db))
    , refresh_(new NXRefreshAppBarButton([this] { refresh(); }))
    , pages_(new QStackedWidget(this))
{
    // The two-part switch of the title (a sliding segmented view can take its place).
    auto *switcher = new QWidget;
    auto *switchLayout = new QHBoxLayout(switcher);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setSpacing(4);
    for (int i = 0; i < 2; ++i) {
        NXChoiceChip::Style style;
        style.filled = true;
        style.bordered = true;
        style.height = 30;
        auto *chip = new NXChoiceChip(QString(), [this, i] { setCurrentIndex(i); }, style, switcher);
        switchLayout->addWidget(chip);
        segments_ << chip;
    }
    segments_.at(0)->setMarked(true);
    // The texts before the bar is built, so the switch is laid out at its full width.
    retranslate();
    auto *help = NXAppBar::buildSimpleBarAction(
        [] { GotoHandler::openGoto(helpAddress()); }, { .icon = Icons::kHelp });
    bar_ = NXAppBar::build(QString(),
        { .actions = { refresh_, help }, .centerTitle = true, .titleWidget = switcher,
            .withDivider = false });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    pages_->addWidget(list_);
    pages_->addWidget(archive_);
    layout->addWidget(pages_, 1);
}

void TagManagePage::onStart()
{
    list_->start();
    archive_->start();
}

void TagManagePage::onDispose()
{
    list_->dispose();
    archive_->dispose();
}

void TagManagePage::setCurrentIndex(int index)
{
    if (index < 0 || index > 1)
        return;
    index_ = index;
    for (int i = 0; i < segments_.size(); ++i)
        segments_.at(i)->setMarked(i == index);
    pages_->setCurrentIndex(index);
}

void TagManagePage::refresh()
{
    refresh_->startRefresh();
    QPointer<NXRefreshAppBarButton> button(refresh_);
    list_->refreshForce([button] {
        if (button)
            button->stopRefresh();
    });
}

void TagManagePage::retranslate()
{
    segments_.at(0)->setText(S::current().tag_status_normal());
    segments_.at(1)->setText(S::current().tag_status_archive());
}

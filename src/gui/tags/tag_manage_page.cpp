/*
 * Holds the list of normal tags and the archive behind one two-part switch, and hands its own life
 * cycle on to both. The constructor makes the two child pages first, then the switch that places
 * them, then the bar, whose shape depends on the frame. Start and dispose are passed to each child
 * by hand. A refresh keeps the button in its refreshing state until the tag list reports that its
 * forced load has ended.
 */
#include "gui/tags/tag_manage_page.h"

#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/segmented_page_view.h"
#include "gui/tags/archive_tag_page.h"
#include "gui/tags/tag_list_page.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

QString TagManagePage::helpAddress()
{
    return GotoHandler::kDocsHost + QStringLiteral("/tags.html");
}

TagManagePage::TagManagePage(UserSession &session, Database *db, QWidget *parent, Frame frame)
    : BasePage(parent)
    , list_(new TagListPage(session, db, this))
    , archive_(new ArchiveTagPage(session, db, this))
    , refresh_(new NXRefreshAppBarButton([this] { refresh(); }))
    , tabs_(new SegmentedPageView(
          { S::current().tag_status_normal(), S::current().tag_status_archive() },
          [this](int index) -> QWidget * {
              // The cast gives both branches one type, as pointers to two sibling page classes do
              // not convert to each other. Both pages exist by now because `list_` and `archive_`
              // are declared, and so initialised, before `tabs_`.
              return index == 0 ? static_cast<QWidget *>(list_) : archive_;
          }))
    , frame_(frame)
{
    // The tabs are made here (and started with the page) so that the archived tab keeps
    // listening to its refresh counter before it is first shown; the page view only places them.
    archive_->hide();
    auto *help = NXAppBar::buildSimpleBarAction(
        [] { GotoHandler::openGoto(helpAddress()); }, { .icon = Icons::kHelp });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The switch control has a single home: a row of its own here, the bar's title slot in the
    // other branch.
    if (frame_ == Frame::Pane) {
        bar_ = NXAppBar::build(S::current().tag_manage_title(),
            { .actions = { refresh_, help }, .centerTitle = true, .withDivider = false });
        layout->addWidget(bar_);
        auto *switchRow = new QHBoxLayout;
        switchRow->setContentsMargins(16, 4, 16, 8);
        switchRow->addStretch(1);
        switchRow->addWidget(tabs_->control());
        switchRow->addStretch(1);
        layout->addLayout(switchRow);
    } else {
        bar_ = NXAppBar::build(QString(),
            { .actions = { refresh_, help },
                .centerTitle = true,
                .titleWidget = tabs_->control(),
                .withDivider = false });
        layout->addWidget(bar_);
    }
    layout->addWidget(tabs_, 1);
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

int TagManagePage::currentIndex() const
{
    return tabs_->currentIndex();
}

void TagManagePage::setCurrentIndex(int index)
{
    // An index outside the two tabs is ignored, so 2 or -1 leaves the shown tab as it is.
    if (index < 0 || index > 1)
        return;
    tabs_->setCurrentIndex(index);
}

void TagManagePage::refresh()
{
    refresh_->startRefresh();
    // The load may outlast the page and its button; the guarded pointer then turns the late
    // callback into a no-op.
    QPointer<NXRefreshAppBarButton> button(refresh_);
    list_->refreshForce([button] {
        if (button)
            button->stopRefresh();
    });
}

void TagManagePage::retranslate()
{
    if (frame_ == Frame::Pane)
        bar_->setTitle(S::current().tag_manage_title());
    tabs_->setLabels({ S::current().tag_status_normal(), S::current().tag_status_archive() });
}

/*
 * Lists the import packs and deletes one after two confirmations. The presenter holds the packs;
 * the page watches them and rebuilds all rows in showPacks() on a change, and the refresh control
 * runs the presenter's reload, for the first load as well. A row's delete request passes through
 * confirmDelete() and the code dialog before onDelete() asks the presenter to remove the pack.
 */
#include "gui/import_pack/import_list_page.h"

#include "base/book/user_session.h"
#include "base/import_pack/import_list_presenter.h"
#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/import_pack/import_pack_item_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

ImportList::ImportList(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new ImportListPresenter(session, db, this))
    , scroll_(new QScrollArea)
    , list_(new QWidget)
    , listLayout_(new QVBoxLayout(list_))
    , empty_(new EmptyListHintWidget)
{
    setObjectName(QStringLiteral("ImportList"));
    bar_ = NXAppBar::build(QString(), { .scrollTarget = scroll_, .tapScrollToTop = true });
    listLayout_->setContentsMargins(16, 12, 16, 24);
    listLayout_->setSpacing(12);
    // This stretch stays the last item; the rows are inserted before it, which keeps them at the
    // top.
    listLayout_->addStretch(1);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(list_);
    refresh_ = new NXRefreshIndicator(scroll_, [this] { return presenter_->refreshTask(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(refresh_, 1);
    // The hint belongs to list_ from the start, so it has an owner even while it is out of the
    // layout.
    empty_->setParent(list_);
}

ImportList::~ImportList() = default;

QList<QWidget *> ImportList::rows() const
{
    QList<QWidget *> out;
    for (int i = 0; i < listLayout_->count(); ++i) {
        // The stretch has no widget and the hint is no pack row, so both are skipped; showPacks()
        // deletes whatever this returns, and the hint must survive that.
        if (QWidget *w = listLayout_->itemAt(i)->widget(); w && w != empty_)
            out.append(w);
    }
    return out;
}

void ImportList::onStart()
{
    // The watch is set before the first load is queued, so the packs that load brings in are
    // noticed. The direct call shows what the presenter holds already.
    presenter_->packs.watch(this, [this](const QList<ImportPack> &) { showPacks(); });
    showPacks();
    // The first load runs through the refresh control, which shows its progress.
    QTimer::singleShot(0, this, [this] { refresh_->showAndRefresh(); });
}

void ImportList::retranslate()
{
    bar_->setTitle(S::current().import_record_title());
    empty_->setTexts(S::current().import_pack_empty(), S::current().import_pack_empty_msg());
}

void ImportList::showPacks()
{
    // rows() returns a separate list, so deleting a row, which also takes it out of the layout,
    // doesn't disturb the loop.
    for (QWidget *row : rows())
        delete row;
    const QList<ImportPack> packs = presenter_->packs.get();
    int at = 0;
    for (const ImportPack &pack : packs) {
        // Rows go in from index 0: with 3 packs they take 0 to 2, and the stretch moves behind
        // them.
        listLayout_->insertWidget(at++,
            new ImportPackItemWidget(pack, [this](const ImportPack &p) { confirmDelete(p); }));
    }
    empty_->setVisible(packs.isEmpty());
    // The hint is in the layout only while there are no packs. Removing it doesn't delete it, so
    // it can be inserted again later.
    if (packs.isEmpty())
        listLayout_->insertWidget(0, empty_);
    else
        listLayout_->removeWidget(empty_);
}

void ImportList::confirmDelete(const ImportPack &pack)
{
    const S &s = S::current();
    whenDone(showDialogReact(this, s.common_delete(), s.import_pack_delete_msg(),
                 { .confirmText = s.import_pack_delete_confirm(),
                     .themeColor = AppTheme::current().colorScheme.error }),
        this, [this, pack](bool confirmed) {
            // The pack is captured by value because a refresh may delete the row that passed it
            // while a dialog is open. The page pointer below is guarded for the same reason: the
            // code may be confirmed after the page has gone.
            if (!confirmed)
                return;
            // The dialog says the warning sentence itself, before its code.
            showConfirmCodeDialog(this, [page = QPointer(this), pack] {
                if (page)
                    page->onDelete(pack);
            });
        });
}

// The loading dialog closes in the callback once the deletion reports back, whatever its result;
// if deletePack() returns false, it is closed here at once.
void ImportList::onDelete(const ImportPack &pack)
{
    LoadingDialogHandle busy = showLoadingDialog(this, {}, false);
    if (!presenter_->deletePack(pack, [busy](bool) mutable { busy.close(); }))
        busy.close();
}

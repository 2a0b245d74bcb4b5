/*
 * Lists the logins of the account and lets the user delete those other than the current one. The
 * presenter holds the records; the page watches them and rebuilds all its rows in `showRecords()`
 * on each change, and again when the language changes. Deleting goes the other way: a row's button
 * opens the confirmation, which calls the presenter, and the list follows from the watched
 * records. `rowsByKey_` links one build to the next, so that keyboard focus survives the
 * replacement of the widgets.
 */
#include "gui/user_info/login_record_manage_page.h"

#include "base/intl/s.h"
#include "base/user_info/login_record_presenter.h"
#include "base/utils/date_utils.h"
#include "base/utils/responsive.h"
#include "base/utils/when_done.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_item.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/scroll_page_layout.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

LoginRecordManagePage::LoginRecordManagePage(UserSession &session, QWidget *parent)
    : BasePage(parent)
    , presenter_(new LoginRecordPresenter(session, this))
    , helpAction_(NXAppBar::buildSimpleBarAction([this] { showTips(); },
          { .icon = Icons::kHelp, .tooltips = S::current().common_shuoming() }))
    , indicator_(new ActivityIndicator(12))
    , list_(new QWidget)
    , rows_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("loginRecordManagePage"));
    bar_ = NXAppBar::build(QString(), { .actions = { helpAction_ } });
    auto *scroll = new QScrollArea;
    QVBoxLayout *page = layOutScrollPage(this, bar_, scroll);
    // The indicator and the scroll area share the page's column; `showRecords()` shows one and
    // hides the other.
    page->addWidget(indicator_, 1, Qt::AlignCenter);
    auto *column = new QVBoxLayout(list_);
    const int side = int(Dimens::getContentPaddingH());
    column->setContentsMargins(side, 0, side, 12);
    column->setSpacing(0);
    // The rows have a layout of their own, so `showRecords()` can empty it completely without
    // losing the stretch below, which keeps a short list at the top.
    column->addLayout(rows_);
    column->addStretch(1);
    rows_->setSpacing(12);
    rows_->setContentsMargins(0, 12, 0, 0);
    scroll->setWidget(list_);
    setMinimumSize(360, 420);
}

// Opens the page in the form that suits the window: a full page on a mobile-sized one, otherwise a
// sheet shown as a dialog. Without a context the navigator's root is used, and with neither
// nothing opens. The sheet's result is ignored.
void LoginRecordManagePage::start(QWidget *context, UserSession &session)
{
    QWidget *from = context ? context : Navigator::root();
    if (!from)
        return;
    if (Responsive::isMobile(windowSizeOf(from)))
        gotoPage(from, new LoginRecordManagePage(session));
    else
        whenDone(showSheet(from, new LoginRecordManagePage(session), { .showAsDialog = true }),
            from, [](const QVariant &) {});
}

// The rows on show, from top to bottom. Layout items without a widget and rows marked "gone" by
// `showRecords()` are left out.
QList<QWidget *> LoginRecordManagePage::rows() const
{
    QList<QWidget *> out;
    for (int i = 0; i < rows_->count(); ++i) {
        if (QWidget *row = rows_->itemAt(i)->widget(); row && !row->property("gone").toBool())
            out.append(row);
    }
    return out;
}

void LoginRecordManagePage::onStart()
{
    // Watched before loading, so that the records `load()` brings find the page listening.
    presenter_->records.watch(this, [this](const auto &) { showRecords(); });
    presenter_->load();
}

void LoginRecordManagePage::retranslate()
{
    bar_->setTitle(S::current().login_record_manage());
    // The rows take their wording when they are built, so a new language needs a rebuild. Before
    // the records have arrived this merely keeps the indicator showing.
    showRecords();
}

void LoginRecordManagePage::showRecords()
{
    // The row whose button held the keys (the records loaded again, one deleted) gives them to
    // the same button of the new row of that login, or to the nearest row when the login went.
    const KeysOnRebuiltRow<QString> keys(this, rowsByKey_);
    // Only after `keys` has been made from the old map: cleared earlier, there would be nothing
    // left to tell which login had the focus.
    rowsByKey_.clear();
    // `takeAt()` hands over the layout item but deleting that does not delete its widget, so each
    // is disposed of separately. `deleteLater()` keeps the widget alive until control is back in
    // the event loop, so code of the row still on the stack can finish.
    while (QLayoutItem *item = rows_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->setProperty("gone", true);
            widget->hide(); // at once: a row waiting for deletion must not keep the keys
            widget->deleteLater();
        }
        delete item;
    }
    const auto &records = presenter_->records.get();
    indicator_->setVisible(!records.has_value());
    // `setWidget()` made the viewport the parent of `list_`, and the viewport's parent is the
    // scroll area; so this shows or hides the whole area, not just its content.
    list_->parentWidget()->parentWidget()->setVisible(records.has_value());
    // No value means not loaded yet. A loaded but empty list goes on: the indicator is hidden and
    // the area shows no rows.
    if (!records) {
        keys.restore(rowsByKey_);
        return;
    }
    const S &s = S::current();
    for (qsizetype i = 0; i < records->size(); ++i) {
        const LoginRecord &record = records->at(i);
        QWidget *button = nullptr;
        // The current login gets a button that does nothing in place of the delete button, so it
        // cannot be deleted from here.
        if (presenter_->isCurrent(i))
            button = NXSecondaryButton::small(s.login_record_current(), [] {});
        else
            button = NXAlertButton::small(s.common_delete(), [this, i] { confirmDelete(i); });
        auto *row = new OptionItem(record.name, button,
            record.time ? time2DateTimeNoSecond(*record.time) : QString(), {},
            buildCardBg({ .cornerSize = 8 }));
        row->setObjectName(QStringLiteral("loginRecord"));
        rows_->addWidget(row);
        // The id identifies a login wherever it stands in the new list. Without one the key is
        // made of device and position, such as "device:abc:2", so that two records of the same
        // device do not replace each other in the map.
        rowsByKey_.insert(record.id ? QString::number(*record.id)
                                    : QStringLiteral("device:%1:%2").arg(record.deviceid).arg(i),
            row);
        if (isVisible())
            row->show(); // now, not on the layout's next turn: its button may take the keys
    }
    // Last, because the row that is to take the focus must already be in the map and, on a visible
    // page, shown.
    keys.restore(rowsByKey_);
}

void LoginRecordManagePage::confirmDelete(qsizetype index)
{
    const S &s = S::current();
    // The presenter is a child of the page and goes with it. The guarded pointer then turns null,
    // and a confirmation that comes later does nothing.
    QPointer<LoginRecordPresenter> presenter(presenter_);
    showDialogReact(this, s.common_delete(), s.login_record_delete_confirm_msg(),
        { .confirmCallback =
                [presenter, index] {
                    if (presenter)
                        presenter->remove(index);
                },
            .themeColor = AppTheme::current().colorScheme.error });
}

void LoginRecordManagePage::showTips()
{
    const S &s = S::current();
    showSheet(this,
        new TileTipsListSheet(s.common_shuoming(),
            { { s.login_record_tips_delete(), s.login_record_tips_delete_hint() },
                { s.login_record_tips_reset(), s.login_record_tips_reset_hint() },
                { s.login_record_tips_repeat(), s.login_record_tips_repeat_hint() } }));
}

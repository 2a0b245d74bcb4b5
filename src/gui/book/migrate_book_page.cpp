/*
 * Merges one book into another after a confirmation code. The two rows fill `source_` and
 * `target_` through setters that refuse the same book on both sides, and `showConfirmDialog` lets
 * the user go on only when both are set. `startMigrate` then runs the merge with hooks into the
 * application's synchroniser and category refresh. After a success a notice is shown, and the page
 * closes once it is answered.
 */
#include "gui/book/migrate_book_page.h"

#include "base/book/book_manage_service.h"
#include "base/book/user_session.h"
#include "base/category/manage_presenter.h"
#include "base/intl/s.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/book/book_page_rows.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The synchroniser's push and sync and the category refresh of the application, the refresh
// over `session` (the one the merge runs for, which outlives it).
BookManageService::MergeHooks appHooks(UserSession &session)
{
    // Only the push hands back a result the merge can wait for; the other two hooks start their
    // work and return at once.
    return {
        .push = []() -> QCoro::Task<bool> { return dataSyncerV2().startPush(); },
        .refreshCategories =
            [&session](qint64 bookId) {
                // Tied to the application object and not to the page, so this work does not depend
                // on the page staying open. The result is dropped. The user id is read when the
                // hook runs, not when the hooks are made.
                whenDone(ManagePresenter(nullptr, session.userId(), session).refresh(bookId, -1),
                    qApp, [](const RefreshedCategories &) {});
            },
        .startSync = [] { whenDone(dataSyncerV2().startSync(), qApp, [](bool) {}); },
    };
}

} // namespace

MigrateBookPage::MigrateBookPage(
    std::optional<Book> book, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , userId_(session.userId())
    , db_(db)
    , bar_(NXAppBar::build(QString(), { .centerTitle = true }))
    , sourceValue_(buildRowValue(QString()))
    , targetValue_(buildRowValue(QString()))
    , notes_(new QLabel)
{
    setObjectName(QStringLiteral("migrateBookPage"));
    // Only a book the user owns is taken as the source; otherwise the row starts blank and the
    // user has to choose.
    if (book && book->isOwner(userId_))
        source_ = std::move(book);
    const book_page_rows::PageFrame frame = book_page_rows::buildPageFrame(this, bar_);
    QVBoxLayout *column = frame.column;
    QVBoxLayout *rows = frame.rows;
    sourceRow_ = book_page_rows::addChoiceRow(
        rows, sourceValue_, QStringLiteral("sourceRow"), [this] { openBookSheet(true); });
    targetRow_ = book_page_rows::addChoiceRow(
        rows, targetValue_, QStringLiteral("targetRow"), [this] { openBookSheet(false); });
    button_ = book_page_rows::addNotesAndAction(
        column, notes_, QStringLiteral("startMigrate"), [this] { showConfirmDialog(); });
    // Both calls reach the rows and the button, so these must exist by now.
    retranslate();
    applyTheme();
}

// Refuses the book already chosen as the target, compared by `bookId` and not by name: two books
// with the same name can be merged. On refusal the earlier source stays.
bool MigrateBookPage::chooseSource(const Book &book)
{
    if (target_ && target_->bookId == book.bookId) {
        toast(S::current().migrate_book_error_same_book());
        return false;
    }
    source_ = book;
    refresh();
    return true;
}

// The same test from the other side, so source and target differ in whichever order they are
// chosen.
bool MigrateBookPage::chooseTarget(const Book &book)
{
    if (source_ && source_->bookId == book.bookId) {
        toast(S::current().migrate_book_error_same_book());
        return false;
    }
    target_ = book;
    refresh();
    return true;
}

// `source` picks both the current book passed to the sheet and the setter that takes the answer.
// The setter's result is not used: a refusal has already shown its toast.
void MigrateBookPage::openBookSheet(bool source)
{
    book_page_rows::chooseBook(this, session_, db_, source ? source_ : target_,
        [this, source](const Book &book) { source ? chooseSource(book) : chooseTarget(book); });
}

void MigrateBookPage::showConfirmDialog()
{
    const S &s = S::current();
    // Both tests guard `startMigrate`, which dereferences the two books without looking. The
    // source is reported first when both are missing.
    if (!source_) {
        toast(s.migrate_book_error_no_source_book());
        return;
    }
    if (!target_) {
        toast(s.migrate_book_error_no_target_book());
        return;
    }
    // Guards against the page being closed before the code is confirmed.
    const QPointer<MigrateBookPage> self(this);
    showConfirmCodeDialog(this, [self] {
        if (self)
            self->startMigrate();
    });
}

void MigrateBookPage::startMigrate()
{
    // Keeps a second merge from starting while one is running.
    if (button_->isLoading())
        return;
    button_->setLoading(true);
    whenDone(BookManageService::mergeBook(
                 session_, userId_, source_->bookId, target_->bookId, appHooks(session_), db_),
        this, [this](bool merged) {
            // Released on either outcome, so after a refused merge the user can start again from
            // the same page.
            button_->setLoading(false);
            if (!merged)
                return;
            const S &s = S::current();
            // The notice has no cancel button and does not close on a tap beside it. Its answer is
            // ignored: the page closes either way, but not before the notice is done.
            whenDone(
                showDialogReact(this, s.common_tips(), s.migrate_book_finished_and_start_sync(),
                    { .barrierDismissible = false, .withCancel = false }),
                this, [this](bool) { closePage(); });
        });
}

// Called after each accepted choice and from `retranslate`; a side without a book shows an empty
// value.
void MigrateBookPage::refresh()
{
    sourceValue_->setText(source_ ? source_->name : QString());
    targetValue_->setText(target_ ? target_->name : QString());
}

void MigrateBookPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.migrate_book_title());
    sourceRow_->titleLabel()->setText(s.source_book());
    targetRow_->titleLabel()->setText(s.target_book());
    // The four notes share one label, one to a line.
    notes_->setText(QStringList({ s.migrate_book_alert_1(), s.migrate_book_alert_2(),
                                    s.migrate_book_alert_3(), s.migrate_book_alert_4() })
                        .join(QLatin1Char('\n')));
    button_->setText(s.migrate_book_start());
    refresh();
}

void MigrateBookPage::applyTheme()
{
    book_page_rows::paintArrows(this);
    TextStyle hint = rowSubTitleStyle();
    hint.color = AppTheme::current().hintColor;
    styleText(notes_, hint);
    button_->setBgColor(AppTheme::current().colorScheme.error);
}

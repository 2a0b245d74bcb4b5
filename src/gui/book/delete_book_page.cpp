/*
 * Shows the name of one book and deletes that book after a confirmation code. The button opens the
 * code dialog, the dialog's success runs `startDelete`, and a successful deletion closes the page.
 * The book is fixed when the page is built, so there is nothing to choose or check first.
 */
#include "gui/book/delete_book_page.h"

#include "base/book/book_manage_service.h"
#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/book/book_page_rows.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

DeleteBookPage::DeleteBookPage(Book book, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , book_(std::move(book))
    , session_(session)
    , userId_(session.userId())
    , db_(db)
    , bar_(NXAppBar::build(QString()))
    , alert_(new QLabel)
{
    setObjectName(QStringLiteral("deleteBookPage"));
    const book_page_rows::PageFrame frame = book_page_rows::buildPageFrame(this, bar_);
    QVBoxLayout *column = frame.column;
    QVBoxLayout *rows = frame.rows;
    nameRow_ = new OptionItem(
        QString(), buildRowValue(book_.name), QString(), {}, book_page_rows::onCard());
    rows->addWidget(nameRow_);
    button_ = book_page_rows::addNotesAndAction(
        column, alert_, QStringLiteral("deleteBook"), [this] { showConfirmDialog(); });
    // Comes last because both calls write to the row and the button made above.
    retranslate();
    applyTheme();
}

void DeleteBookPage::showConfirmDialog()
{
    // The dialog's callback may run after the page has gone; the guarded pointer then makes it do
    // nothing.
    const QPointer<DeleteBookPage> self(this);
    showConfirmCodeDialog(this, [self] {
        if (self)
            self->startDelete();
    });
}

void DeleteBookPage::startDelete()
{
    // A second start while the first is still under way is ignored.
    if (button_->isLoading())
        return;
    button_->setLoading(true);
    whenDone(BookManageService::deleteBook(session_, userId_, book_.bookId, db_), this,
        [this](bool deleted) {
            // A refusal keeps the button busy: leaving the page is the way on.
            if (deleted)
                closePage();
        });
}

// Sets the texts that depend on the language. The book's name is not among them: it was put into
// the row at construction.
void DeleteBookPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.title_book_delete());
    nameRow_->titleLabel()->setText(s.book_delete_name());
    alert_->setText(s.book_delete_alert());
    button_->setText(s.book_delete_confirm());
}

void DeleteBookPage::applyTheme()
{
    TextStyle hint = rowSubTitleStyle();
    hint.color = AppTheme::current().hintColor;
    styleText(alert_, hint);
    // The error colour marks the action as destructive, as on the pages that clear or migrate a
    // book.
    button_->setBgColor(AppTheme::current().colorScheme.error);
}

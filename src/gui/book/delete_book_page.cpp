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
    , db_(db)
    , bar_(NXAppBar::build(QString()))
    , alert_(new QLabel)
{
    setObjectName(QStringLiteral("deleteBookPage"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar_);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    page->addWidget(content, 1);
    auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 4, 0, 4);
    nameRow_ = new OptionItem(
        QString(), buildRowValue(book_.name), QString(), {}, book_page_rows::onCard());
    rows->addWidget(nameRow_);
    column->addWidget(card);
    alert_->setWordWrap(true);
    column->addWidget(alert_);
    button_ = new ProcessButton(QString(), [this] { showConfirmDialog(); });
    button_->setObjectName(QStringLiteral("deleteBook"));
    column->addWidget(button_);
    column->addStretch(1);
    retranslate();
    applyTheme();
}

void DeleteBookPage::showConfirmDialog()
{
    const QPointer<DeleteBookPage> self(this);
    showConfirmCodeDialog(this, [self] {
        if (self)
            self->startDelete();
    });
}

void DeleteBookPage::startDelete()
{
    if (button_->isLoading())
        return;
    button_->setLoading(true);
    whenDone(BookManageService::deleteBook(session_.userId(), book_.bookId, db_), this,
        [this](bool deleted) {
            // A refusal keeps the button busy: leaving the page is the way on.
            if (deleted)
                closePage();
        });
}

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
    button_->setBgColor(AppTheme::current().colorScheme.error);
}

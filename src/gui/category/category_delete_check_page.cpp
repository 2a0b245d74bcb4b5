/*
 * Asks where the bills of a category should go before it is deleted, then deletes it. The choice
 * lives in the presenter: the picker writes it there, and showChoice redraws everything that
 * depends on it. Deleting takes three steps: the button opens a dialog that asks for a code, its
 * confirmation calls deleteCategory, and a result of true closes the page.
 */
#include "gui/category/category_delete_check_page.h"

#include "base/book/user_session.h"
#include "base/category/category_delete_check_presenter.h"
#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// "- " and a sentence.
QString bullet(const QString &sentence)
{
    return QStringLiteral("- ") + sentence;
}

// Plain text is set because QLabel otherwise guesses the format, and a sentence with angle
// brackets in it could be taken for markup. The text can be selected with the mouse, for copying.
QLabel *sentenceLabel()
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Builds the layout once, with the row titles, the bar title and the button text left empty for
// retranslate. The check's result goes straight to the presenter, which supplies the sentences
// shown below the card.
CategoryDeleteCheckPage::CategoryDeleteCheckPage(const Category &category,
    const DeleteCategoryCheckResult &result, UserSession &session, Database *db,
    std::optional<QString> userId, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , userId_(userId.value_or(session.userId()))
    , presenter_(new CategoryDeleteCheckPresenter(db, userId_, session, category, result, this))
    , bar_(NXAppBar::build(QString()))
    , categoryName_(new QLabel(category.name))
    , replacement_(new QLabel)
    , book_(new QLabel)
    , count_(sentenceLabel())
    , option_(sentenceLabel())
    , newBook_(sentenceLabel())
    , delete_(new ProcessButton(QString(), [this] { confirmDelete(); },
          { .bgColor = AppTheme::current().colorScheme.error, .textColor = QColor(Qt::white) }))
{
    categoryName_->setTextFormat(Qt::PlainText);
    // Both rows stand on one card (the rows themselves are transparent).
    categoryRow_ = new OptionItem(QString(), categoryName_, QString(), {}, CardBackground {});

    // The replacement's name, with the chosen book under it when the bills change books.
    auto *choice = new QWidget;
    // The two names are stacked in a column of their own, so the arrow stays beside them whether
    // or not the book line is visible.
    auto *choiceLayout = new QHBoxLayout(choice);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    choiceLayout->setSpacing(4);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    replacement_->setTextFormat(Qt::PlainText);
    replacement_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    book_->setTextFormat(Qt::PlainText);
    book_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    names->addWidget(replacement_);
    names->addWidget(book_);
    choiceLayout->addLayout(names);
    choiceLayout->addWidget(buildArrowIndicator());
    chooseRow_ = new OptionItem(
        QString(), choice, QString(), [this] { openPicker(); }, CardBackground {});
    auto *card = new CardFrame(buildCardBg());
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    cardLayout->addWidget(divideWidget(categoryRow_));
    cardLayout->addWidget(chooseRow_);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(Dimens::getContentPaddingH(), 12, Dimens::getContentPaddingH(), 24);
    column->setSpacing(0);
    column->addWidget(card);
    column->addSpacing(16);
    for (QLabel *sentence : { count_, option_, newBook_ }) {
        sentence->setContentsMargins(4, 0, 4, 0);
        column->addWidget(sentence);
        column->addSpacing(8);
    }
    column->addSpacing(16);
    column->addWidget(delete_);
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // Has to follow setWidget, which turns the fill on; otherwise the content would paint over the
    // page's background.
    content->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(scroll, 1);
}

void CategoryDeleteCheckPage::onStart()
{
    // The handler ignores the value it receives: showChoice reads the presenter itself, because
    // the book and the sentences have to be refreshed along with the replacement.
    presenter_->replacement.watch(this, [this](const std::optional<Category> &) { showChoice(); });
    presenter_->deleting.watch(this, [this](bool deleting) { delete_->setLoading(deleting); });
}

void CategoryDeleteCheckPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.category_delete_title());
    categoryRow_->titleLabel()->setText(s.category_delete_category());
    chooseRow_->titleLabel()->setText(s.category_delete_move_to_new_cate());
    delete_->setText(s.common_delete_confirm());
    // The "not selected" text, the book line and the sentences depend on the language as well, so
    // they are built anew.
    showChoice();
}

void CategoryDeleteCheckPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(categoryName_, theme.bodyMedium);
    for (QLabel *sentence : { count_, option_, newBook_ })
        styleText(sentence, theme.bodyMedium);
    TextStyle small = theme.bodySmall;
    styleText(book_, small);
    // The colour of the replacement's name depends on both the theme and the choice, so it is set
    // in showChoice and not here.
    showChoice();
}

// Rebuilds all that depends on the choice from the presenter's current state and keeps nothing of
// its own, so it can be called at any time and in any order with the theme and language updates.
// With no replacement, the row says so in the hint colour and the delete button is hidden.
void CategoryDeleteCheckPage::showChoice()
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    const std::optional<Category> &chosen = presenter_->replacement.get();
    replacement_->setText(chosen ? chosen->name : s.common_not_select());
    TextStyle name = theme.bodyMedium;
    if (!chosen)
        name.color = theme.hintColor;
    styleText(replacement_, name);
    const bool newBook = presenter_->movesToNewBook();
    book_->setVisible(newBook);
    // The book is dereferenced without a check of its own: this relies on movesToNewBook() being
    // true only while `replacementBook` has a value.
    if (newBook)
        book_->setText(s.book() + QStringLiteral(": ") + presenter_->replacementBook.get()->name);
    count_->setText(bullet(presenter_->countSentence()));
    option_->setText(bullet(presenter_->optionSentence()));
    newBook_->setText(bullet(s.category_delete_move_to_new_book()));
    newBook_->setVisible(newBook);
    // The button can be reached only once a replacement is chosen; deleteCategory still checks for
    // itself.
    delete_->setVisible(chosen.has_value());
}

void CategoryDeleteCheckPage::openPicker()
{
    // Filled after the sheet is built, because the callback needs a pointer to the sheet that
    // receives it. The sheet and the page can each go away first, so each has its own guard.
    auto picker = std::make_shared<QPointer<QWidget>>();
    QPointer<CategoryDeleteCheckPage> self(this);
    *picker = new ChooseCategorySheetWidget(
        S::current().choose_new_category(), presenter_->pickerArgs(),
        [picker, self](const Category &chosen, const std::optional<Book> &book) {
            // The sheet is closed first, then the choice is stored; storing it runs showChoice
            // through the watch on the replacement.
            if (*picker)
                closeRoute(*picker);
            if (self)
                self->presenter_->choose(chosen, book);
        },
        session_, db_, userId_);
    showSheet(this, *picker);
}

// Only opens the code dialog; the deletion hangs on its callback. That may run after the page is
// gone, hence the guarded pointer.
void CategoryDeleteCheckPage::confirmDelete()
{
    QPointer<CategoryDeleteCheckPage> self(this);
    showConfirmCodeDialog(
        this,
        [self] {
            if (self)
                self->deleteCategory();
        },
        S::current().category_delete_confirm_msg_prefix(), S::current().category_delete_title());
}

void CategoryDeleteCheckPage::deleteCategory()
{
    // Handled before the busy dialog opens, so the presenter's message isn't shown behind one. The
    // returned task is dropped, as there is no result to wait for.
    if (!presenter_->replacement.get()) {
        presenter_->deleteCategory(); // tells the user to choose first
        return;
    }
    LoadingDialogHandle busy = showLoadingDialog(this);
    whenDone(
        presenter_->deleteCategory(), this,
        [this, busy](bool deleted) mutable {
            busy.close();
            // On false or on a failure the page stays open with the choice untouched, so the user
            // can try again.
            if (deleted)
                closePage();
        },
        [busy](const TaskFailure &) mutable { busy.close(); });
}

/*
 * Lets the user drag categories into a new order and save it. The list view only reports a drag;
 * moveRow passes it to the presenter, and the model is filled from the presenter's watched
 * categories, so the presenter holds the order that counts. Its other watched values drive the
 * footer, the spinner on the button and the error text.
 */
#include "gui/category/cate_sort_page.h"
#include "base/book/user_session.h"
#include "base/utils/timers.h"

#include "base/category/cate_sort_presenter.h"
#include "base/intl/s.h"
#include "gui/category/category_sort_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/process_button.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kLoadDelayMs = 250;

} // namespace

// Texts stay empty here until retranslate fills them. The save button hands closePage to the
// presenter as a callback, so closing is left to the presenter's save.
CateSortPage::CateSortPage(qint64 bookId, int type, UserSession &session,
    std::optional<Category> parent, Database *db, std::optional<QString> userId,
    QWidget *parentWidget)
    : BasePage(parentWidget)
    , presenter_(new CateSortPresenter(db, std::move(userId).value_or(session.userId()), session,
          bookId, type, std::move(parent), this))
    , bar_(NXAppBar::build(QString()))
    , body_(new QWidget(this))
    , hint_(new QLabel(body_))
    , error_(new QLabel(this))
    , model_(new CategorySortModel(this))
    , list_(new CategorySortListView(model_, body_))
    , footer_(new QWidget(this))
    , save_(new ProcessButton(QString(), [this] { presenter_->save([this] { closePage(); }); }))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);

    auto *bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    hint_->setContentsMargins(16, 10, 16, 10);
    bodyLayout->addWidget(hint_);
    bodyLayout->addWidget(list_, 1);
    layout->addWidget(body_, 1);
    // Body, error and footer all start hidden; the watches in onStart show them when there is
    // something to show.
    body_->hide();

    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    error_->hide();
    layout->addWidget(error_, 1);
    layout->addStretch(0);

    auto *footerLayout = new QVBoxLayout(footer_);
    footerLayout->setContentsMargins(16, 8, 16, 16);
    footerLayout->addWidget(save_);
    layout->addWidget(footer_);
    footer_->hide();

    connect(list_, &CategorySortListView::moveRequested, this, &CateSortPage::moveRow);
}

void CateSortPage::onStart()
{
    // The single place that fills the model. When the value is missing, the body is hidden and the
    // model keeps what it had.
    presenter_->categories.watch(this, [this](const std::optional<QList<Category>> &list) {
        body_->setVisible(list.has_value());
        if (list)
            model_->setCategories(*list);
    });
    presenter_->changed.watch(this, [this](bool changed) { footer_->setVisible(changed); });
    presenter_->saving.watch(this, [this](bool saving) { save_->setLoading(saving); });
    presenter_->loadState().watch(this, [this](const LoadState &state) {
        error_->setVisible(state.hasFailed());
        error_->setText(state.message);
    });
    // The list is checked again when the timer fires: if one has arrived during the delay, it is
    // kept and not read a second time.
    Timers::singleShot(kLoadDelayMs, this, [this] {
        if (!presenter_->categories.get())
            presenter_->load();
    });
}

// `to` counts positions with the dragged row still in place. Row 1 dropped at 4 therefore ends at
// index 3, as its removal shifts the later rows up by one, while row 3 dropped at 1 ends at index
// 1. If the presenter turns the move down, the current row stays as it was.
void CateSortPage::moveRow(int from, int to)
{
    if (!presenter_->move(from, to))
        return;
    // The moved row stays current, so Alt+Up and Alt+Down carry it on.
    list_->setCurrentIndex(model_->index(CateSortPresenter::insertionIndex(from, to)));
}

void CateSortPage::retranslate()
{
    bar_->setTitle(presenter_->title());
    hint_->setText(S::current().category_sort_by_desktop());
    save_->setText(S::current().common_save_orders());
}

void CateSortPage::applyTheme()
{
    styleText(hint_, AppTheme::current().bodySmall);
    // A copy of the theme's style, so the error colour applies to this label alone.
    TextStyle error = AppTheme::current().bodyMedium;
    error.color = AppTheme::current().colorScheme.error;
    styleText(error_, error);
}

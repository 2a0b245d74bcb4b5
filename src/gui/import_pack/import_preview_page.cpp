/*
 * Shows what an uploaded file contains and lets the user confirm or cancel the import.
 * `ImportPreviewPresenter` supplies the summary rows, the hint and the outcome; the page draws
 * them and reflects the running request on its two buttons. `build` makes the scrolled content and
 * is run again by `retranslate`, while the bar and the buttons are made once. Without a pack there
 * is no presenter, and the methods that depend on it return early or must not be called.
 */
#include "gui/import_pack/import_preview_page.h"

#include "base/book/user_session.h"
#include "base/import_pack/import_preview_presenter.h"
#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/bill/list/bill_item_delegate.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/import_pack/import_success_sheet.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// `withArrow` marks a row that can be tapped: its value and arrow take the secondary colour, while
// a plain value takes the hint colour.
QWidget *rowEnd(const QString &value, bool withArrow)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const ThemeData &theme = AppTheme::current();
    auto *label = buildRowValue(value);
    bindTextStyle(label, [withArrow] {
        TextStyle style = rowValueStyle();
        style.color
            = withArrow ? AppTheme::current().colorScheme.secondary : AppTheme::current().hintColor;
        return style;
    });
    row->addWidget(label);
    if (withArrow)
        row->addWidget(new ArrowIndicatorRightWidget(0, theme.colorScheme.secondary));
    return box;
}

} // namespace

ImportPreviewPage::ImportPreviewPage(std::optional<ImportPack> pack, UserSession &session,
    Database *db, std::function<void()> startSync, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , bar_(nullptr)
{
    setObjectName(QStringLiteral("ImportPreviewPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Here `presenter_`, `scroll_` and both buttons stay null. The bar is still made, because
    // `retranslate` sets its title before it looks at `presenter_`.
    if (!pack) {
        bar_ = NXAppBar::build(QString());
        layout->addWidget(bar_);
        auto *error = new QLabel(S::current().import_preview_error());
        error->setAlignment(Qt::AlignCenter);
        layout->addWidget(error, 1);
        return;
    }
    presenter_ = new ImportPreviewPresenter(*pack, session_, db, std::move(startSync), this);
    // Made before the bar, which takes it as the target of its tap-to-top.
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    bar_ = NXAppBar::build(QString(), { .scrollTarget = scroll_, .tapScrollToTop = true });
    layout->addWidget(bar_);
    layout->addWidget(scroll_, 1);

    auto *bottom = new QWidget;
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(16, 8, 16, 16);
    buttons->setSpacing(12);
    const ThemeData &theme = AppTheme::current();
    // Both buttons start without text and get it in `retranslate`. Cancelling goes straight to the
    // presenter, whereas confirming passes through `pressConfirm`, which may show a warning.
    cancel_ = new ProcessButton(QString(), [this] { presenter_->confirmResult(false); },
        { .bgColor = theme.cardColor, .textColor = theme.hintColor });
    cancel_->setObjectName(QStringLiteral("importCancelButton"));
    confirm_ = new ProcessButton(QString(), [this] { pressConfirm(); });
    confirm_->setObjectName(QStringLiteral("importConfirmButton"));
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(confirm_, 1);
    layout->addWidget(bottom);
    // Comes last, since `build` reads the pack from `presenter_` and puts its content into
    // `scroll_`.
    build();
}

ImportPreviewPage::~ImportPreviewPage() = default;

void ImportPreviewPage::onStart()
{
    if (!presenter_)
        return;
    // One state drives both buttons, so at most one of them shows loading: `kCancelling` the left,
    // `kConfirming` the right, and other values neither.
    presenter_->requestState.watch(this, [this](int state) {
        cancel_->setLoading(state == ImportPreviewPresenter::kCancelling);
        confirm_->setLoading(state == ImportPreviewPresenter::kConfirming);
    });
    presenter_->onDone = [this](bool confirmed) {
        if (!confirmed) {
            closePage();
            return;
        }
        // After a confirmed import the page stays open beneath the sheet; the sheet's button runs
        // the callback that closes it.
        whenDone(showSheet(this, new ImportSuccessSheet([this] { closePage(); })), this,
            [](const QVariant &) {});
    };
}

void ImportPreviewPage::retranslate()
{
    bar_->setTitle(S::current().import_preview_title());
    if (!presenter_)
        return;
    cancel_->setText(S::current().import_preview_btn_cancel());
    confirm_->setText(S::current().import_preview_btn_confirm());
    build();
}

void ImportPreviewPage::build()
{
    const S &s = S::current();
    const ImportPack &pack = presenter_->pack();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(0);

    auto *summary = new CardFrame(buildCardBg());
    auto *summaryRows = new QVBoxLayout(summary);
    summaryRows->setContentsMargins(0, 0, 0, 0);
    summaryRows->setSpacing(0);
    summaryRows->addWidget(new OptionGroup(s.import_preview_summary(), {}, {}, 0));
    for (const ImportPreviewRow &row : ImportPreviewPresenter::summaryRows(pack)) {
        // A row with names opens them in a sheet. Without names `onTap` stays an empty function
        // and the row gets no arrow.
        const bool listed = !row.names.isEmpty();
        std::function<void()> onTap;
        if (listed)
            onTap = [this, row] { showNames(row.title, row.names); };
        summaryRows->addWidget(
            new OptionItem(row.title, rowEnd(row.value, listed), QString(), onTap));
    }
    column->addWidget(summary);

    // The earlier list view is deleted with the old content, so the pointer is cleared first;
    // `billList()` gives null when no hint brings a new one.
    bills_ = nullptr;
    const QString hint = ImportPreviewPresenter::billListHint(pack);
    // The hint decides whether the bill card appears, not the number of bills: a null hint leaves
    // the card out, an empty but non-null one does not.
    if (!hint.isNull()) {
        column->addSpacing(12);
        auto *card = new CardFrame(buildCardBg());
        auto *cardRows = new QVBoxLayout(card);
        cardRows->setContentsMargins(0, 0, 0, 0);
        cardRows->setSpacing(0);
        cardRows->addWidget(new OptionGroup(
            s.bill_list_title(), {},
            [hint]() -> QWidget * {
                auto *label = new QLabel(hint);
                bindTextStyle(label, [] { return AppTheme::current().bodySmall; });
                return label;
            },
            0));
        bills_ = new BillListView(session_, { .canClick = false });
        bills_->setObjectName(QStringLiteral("importBillList"));
        bills_->billModel()->setImportBills(pack.billlist);
        bills_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The view is made as tall as its rows together, so the page scrolls as a whole and the
        // list needs no scroll bar of its own. Three rows of 60 give 180, and 182 with the 2
        // added. The bills must be in the model before this, or the sum would be 0.
        int height = 0;
        for (int i = 0; i < bills_->billModel()->rowCount(); ++i)
            height += bills_->billDelegate()->rowHeight(*bills_->billModel()->rowAt(i));
        bills_->setFixedHeight(height + 2);
        cardRows->addWidget(bills_);
        column->addWidget(card);
    }
    column->addStretch(1);
    // Taken out first, as `setWidget` would delete the old content immediately; this way it goes
    // once control is back in the event loop.
    QWidget *old = scroll_->takeWidget();
    scroll_->setWidget(content);
    if (old)
        old->deleteLater();
}

// A returned text is a warning to show, with a single button and its answer ignored. With no text
// nothing is left to do here: progress and outcome arrive through `requestState` and `onDone`, set
// up in `onStart`.
void ImportPreviewPage::pressConfirm()
{
    if (const std::optional<QString> warning = presenter_->beforeConfirm()) {
        whenDone(
            showDialogReact(this, S::current().common_tips(), *warning, { .withCancel = false }),
            this, [](bool) {});
    }
}

void ImportPreviewPage::showNames(const QString &title, const QStringList &names)
{
    auto *sheet = new SimpleOptionListSheet(names, { .title = title });
    whenDone(showSheet(this, sheet), this, [](const QVariant &) {});
}

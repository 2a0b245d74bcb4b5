/*
 * Collects the settings of a bill export, starts it and offers the finished file for opening. The
 * settings live in the presenter's state holders: a picker writes its result there, the holder's
 * change signal runs refresh(), and refresh() redraws the rows from the presenter, so no picker
 * touches a label itself. Fixed texts come from retranslate(), as the rows are built with empty or
 * blank titles. Once the presenter has a file path, the result row and the hint take the place of
 * the start button.
 */
#include "gui/exporting/export_page.h"

#include "base/exporting/export_presenter.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/links/goto_handler.h"
#include "base/texts/record_texts.h"
#include "base/utils/toast.h"
#include "base/utils/url_opener.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/option_item.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/process_button.h"
#include "gui/kit/themed_glyph.h"
#include "gui/navigation/navigator.h"
#include "gui/search/date_filter_panel.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kExportGuide = QStringLiteral("https://docs.nelvox.example/export_guide_ios.html");

QLabel *accentValue()
{
    QLabel *label = buildRowValue(QString());
    // This limit is also the width refresh() shortens the book names to.
    label->setMaximumWidth(360);
    return label;
}

// The value of a row with an arrow after it.
QWidget *withArrow(QLabel *value)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(value);
    auto *arrow = new ThemedGlyph(
        Icons::kChevronRight, 18, [] { return AppTheme::current().textMain; }, box);
    arrow->setObjectName(QStringLiteral("exportRowArrow"));
    layout->addWidget(arrow);
    return box;
}

// A filter panel as a sheet's content: as high as its chips need at the sheet's width (the
// panel's own size hint does not wrap its rows of chips).
class PanelSheet : public QWidget
{
public:
    explicit PanelSheet(BaseFilterPanel *panel)
        : panel_(panel)
    {
        // The sheet becomes the panel's parent and so deletes it with itself.
        panel_->setParent(this);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return panel_->panelHeightForWidth(width); }
    QSize sizeHint() const override
    {
        // The width comes from the panel's hint, but the height is worked out again for that
        // width, because the hint's own height leaves out the wrapped chips.
        const int width = panel_->sizeHint().width();
        return { width, heightForWidth(width) };
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // There is no layout here, so the panel fills the sheet only because each resize sets its
        // geometry.
        panel_->setGeometry(rect());
    }

private:
    BaseFilterPanel *panel_;
};

} // namespace

// Holds the choice being edited apart from the page's: the presenter's types stay untouched until
// onPick hands this state over.
struct ExportBillTypeSheet::Impl
{
    ExportBillTypeState state;
    OnPick onPick;
};

ExportBillTypeSheet::ExportBillTypeSheet(
    const QString &title, std::optional<QList<int>> types, OnPick onPick)
    : AbsListSheet<int>({ .shrinkWrap = true, .title = title }, ExportBillTypeState::rows())
    , impl_(
          std::make_shared<Impl>(Impl { ExportBillTypeState(std::move(types)), std::move(onPick) }))
{
    setObjectName(QStringLiteral("ExportBillTypeSheet"));
}

const std::optional<QList<int>> &ExportBillTypeSheet::working() const
{
    return impl_->state.working();
}

void ExportBillTypeSheet::confirm()
{
    // Only hands the choice over. Closing the sheet is up to the onPick callback, as
    // ExportPage::chooseBillType() does.
    impl_->onPick(impl_->state.working());
}

QList<ActionItem> ExportBillTypeSheet::buildActions()
{
    return { ActionItem { .highlight = true,
        .onPressed = [this] { confirm(); },
        .text = S::current().common_confirm() } };
}

ExportBillTypeSheet::List ExportBillTypeSheet::loadFromDB()
{
    // The rows are the same fixed list the constructor passes to the base class. There is nothing
    // to fetch, so needRefresh() says no and loadFromAPI() gives no list.
    return ExportBillTypeState::rows();
}

bool ExportBillTypeSheet::needRefresh(const List &)
{
    return false;
}

QCoro::Task<ExportBillTypeSheet::List> ExportBillTypeSheet::loadFromAPI()
{
    co_return std::nullopt;
}

ListSheetRow ExportBillTypeSheet::buildItem(const int &type, int) const
{
    ListSheetRow row;
    row.dividerTop = true;
    // The "all" row is an entry of this sheet and not the type of a bill, so its title is not
    // asked of billTitle().
    row.title = type == Bill::kTypeAll ? S::current().all()
                                       : RecordTexts::billTitle(type, nullptr, -1, false);
    row.checked = impl_->state.isChosen(type);
    return row;
}

void ExportBillTypeSheet::onItemTapped(const int &type, int)
{
    // A true result from tap() means the choice is complete, and it is delivered at once without
    // Confirm. Otherwise the sheet stays open and the rows are drawn again, since buildItem()
    // reads the ticks from the state the tap has just changed.
    if (impl_->state.tap(type)) {
        impl_->onPick(impl_->state.working());
        return;
    }
    refreshRows();
}

ExportPage::ExportPage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , session_(session)
    , presenter_(new ExportPresenter(db, session, this))
    , bar_(NXAppBar::build(QString(), { .centerTitle = true }))
{
    setObjectName(QStringLiteral("ExportPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);
    auto *body = new QWidget;
    scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 24);
    column->setSpacing(0);

    // Builds one setting row. The value label goes out through the reference so that refresh() can
    // fill it later, and the item is returned so that retranslate() can set its title. The lambda
    // captures by reference and must not outlive the constructor; onTap is moved into the item
    // instead.
    const auto row
        = [&](QLabel *&value, std::function<void()> onTap, const QString &subTitle = {}) {
              value = accentValue();
              auto *item = new OptionItem(QString(), withArrow(value), subTitle, std::move(onTap));
              column->addWidget(item);
              return item;
          };
    // The empty label is there only because withArrow() needs a value to put before the arrow.
    guide_ = new OptionItem(
        QString(), withArrow(new QLabel), QString(), [] { GotoHandler::openGoto(kExportGuide); });
    column->addWidget(guide_);
    common_ = new OptionGroup(QStringLiteral(" "));
    column->addWidget(common_);
    sort_ = row(sortValue_, [this] { presenter_->flipSort(); });
    books_ = row(booksValue_, [this] { chooseBook(); });
    advanced_ = new OptionGroup(QStringLiteral(" "));
    column->addWidget(advanced_);
    date_ = row(dateValue_, [this] { chooseDateRange(); });
    types_ = row(typesValue_, [this] { chooseBillType(); });
    // The blank subtitle is a placeholder that retranslate() replaces with the account hint,
    // provided the item has a subtitle label.
    assets_ = row(
        assetsValue_, [this] { chooseAsset(); }, QStringLiteral(" "));

    result_ = new RowSurface;
    result_->setObjectName(QStringLiteral("exportResult"));
    // The cast is needed because result_ is declared with a more general type; it holds here as
    // the object was created as a RowSurface just above. A tap on the row and a click on the view
    // button both end in openFile().
    static_cast<RowSurface *>(result_)->setOnTap([this] { openFile(); });
    auto *resultLayout = new QHBoxLayout(result_);
    resultLayout->setContentsMargins(16, 12, 16, 12);
    auto *texts = new QVBoxLayout;
    resultTitle_ = new QLabel;
    resultPath_ = new QLabel;
    resultPath_->setWordWrap(true);
    // Without this, QLabel would guess the format, and a path containing something like <b> could
    // be shown as markup instead of literally.
    resultPath_->setTextFormat(Qt::PlainText);
    texts->addWidget(resultTitle_);
    texts->addWidget(resultPath_);
    resultLayout->addLayout(texts, 1);
    view_ = new QPushButton;
    guardOwnDoubleClicks(view_);
    view_->setFlat(true);
    view_->setCursor(Qt::PointingHandCursor);
    connect(view_, &QPushButton::clicked, this, [this] { openFile(); });
    resultLayout->addWidget(view_);
    column->addSpacing(16);
    column->addWidget(result_);
    hint_ = new QLabel;
    hint_->setAlignment(Qt::AlignRight);
    hint_->setCursor(Qt::PointingHandCursor);
    hint_->installEventFilter(this);
    auto *hintButton = new QPushButton;
    guardOwnDoubleClicks(hintButton);
    hintButton->setFlat(true);
    hintButton->setCursor(Qt::PointingHandCursor);
    connect(hintButton, &QPushButton::clicked, this, [] { GotoHandler::openGoto(kExportGuide); });
    auto *hintRow = new QHBoxLayout(hintButton);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->addWidget(hint_);
    // The label lies on top of the button, so it has to let the mouse through for the button to
    // get the click.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hintButton->setMinimumHeight(28);
    column->addSpacing(8);
    column->addWidget(hintButton);
    // The button is a local variable of the constructor. This property is how refresh() finds it
    // again to show or hide it together with the result.
    hint_->setProperty("hintButton", QVariant::fromValue<QObject *>(hintButton));
    start_ = new ProcessButton(QString(), [this] { startExport(); });
    column->addSpacing(24);
    column->addWidget(start_);
    column->addStretch(1);
}

void ExportPage::onStart()
{
    // The list type is spelled out because the holders are of different types and only their
    // common base fits one loop. Each change redraws the whole page, so a new holder shown on the
    // page must be added here.
    for (StateHolderBase *holder : std::initializer_list<StateHolderBase *> { &presenter_->busy,
             &presenter_->lastFilePath, &presenter_->lastCount, &presenter_->sortDesc,
             &presenter_->books, &presenter_->date, &presenter_->types, &presenter_->assets })
        connect(holder, &StateHolderBase::changed, this, [this] { refresh(); });
    // The signals report later changes only; this call shows the values the presenter already has.
    refresh();
}

void ExportPage::refresh()
{
    const S &s = S::current();
    // Everything below is derived afresh from the presenter and the theme, so the function can run
    // at any time after the start and as often as needed.
    sortValue_->setText(presenter_->sortDesc.get() ? s.sort_time_desc() : s.sort_time_asc());
    const QString books = presenter_->bookLabel();
    // Many chosen books can make a long text, so it is cut to the label's maximum width and ends
    // in an ellipsis.
    booksValue_->setText(
        booksValue_->fontMetrics().elidedText(books, Qt::ElideRight, booksValue_->maximumWidth()));
    dateValue_->setText(presenter_->dateLabel());
    typesValue_->setText(presenter_->typeLabel());
    assetsValue_->setText(presenter_->assetLabel());
    const ThemeData &theme = AppTheme::current();
    // The styles are set on each refresh and not once in the constructor, because applyTheme()
    // relies on this function to bring in the new colours.
    for (QLabel *value : { sortValue_, booksValue_, dateValue_, typesValue_, assetsValue_ }) {
        TextStyle style = rowValueStyle();
        style.color = theme.colorScheme.secondary;
        styleText(value, style);
    }
    const std::optional<QString> &path = presenter_->lastFilePath.get();
    // The path alone decides between two states: with one, the result row and hint show and the
    // start button is hidden; without one, it is the other way round. A file path that is none
    // therefore brings the start button back.
    result_->setVisible(path.has_value());
    QWidget *hintButton = qobject_cast<QWidget *>(hint_->property("hintButton").value<QObject *>());
    if (hintButton)
        hintButton->setVisible(path.has_value());
    start_->setVisible(!path.has_value());
    start_->setLoading(presenter_->busy.get());
    if (path) {
        // The count is passed twice, first for the digits and then for countUnit() to choose
        // between the two forms of the unit.
        resultTitle_->setText(withParentheses(s.export_result(),
            QString::number(presenter_->lastCount.get())
                + countUnit(presenter_->lastCount.get(), s.common_tiao(), s.common_tiao_one())));
        resultPath_->setText(s.export_file_path() + QStringLiteral(": ") + *path);
    }
    TextStyle title = rowTitleStyle();
    title.weight = QFont::Bold;
    styleText(resultTitle_, title);
    TextStyle small = rowSubTitleStyle();
    styleText(resultPath_, small);
    TextStyle hint = rowSubTitleStyle();
    hint.pixelSize = 12;
    styleText(hint_, hint);
    // Taken after styleText(), so the underline is added to the font that call leaves on the
    // label.
    QFont underlined = hint_->font();
    underlined.setUnderline(true);
    hint_->setFont(underlined);
    TextStyle button = rowValueStyle();
    button.color = theme.colorScheme.secondary;
    // A copy of the button's palette is changed, so that the other colour roles keep their values.
    QPalette palette = view_->palette();
    palette.setColor(QPalette::ButtonText, theme.colorScheme.secondary);
    view_->setPalette(palette);
}

void ExportPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.export_title());
    guide_->titleLabel()->setText(s.export_guide_title());
    common_->titleLabel()->setText(s.export_group_common());
    sort_->titleLabel()->setText(s.export_sort_type());
    books_->titleLabel()->setText(s.export_book());
    advanced_->titleLabel()->setText(s.export_group_advanced());
    date_->titleLabel()->setText(s.export_date_range());
    types_->titleLabel()->setText(s.export_bill_type());
    assets_->titleLabel()->setText(s.export_account());
    if (assets_->subTitleLabel())
        assets_->subTitleLabel()->setText(s.export_account_hint());
    view_->setText(s.export_file_view());
    hint_->setText(s.export_file_mistranslate());
    start_->setText(s.export_start());
    // Some values, such as the sort order, are translated texts as well and have to be drawn
    // again. Before the start this is left out, as onStart() runs refresh() anyway.
    if (isStarted())
        refresh();
}

void ExportPage::applyTheme()
{
    if (isStarted())
        refresh();
}

void ExportPage::chooseBook()
{
    ChooseBookArgs args;
    args.listType = -1;
    args.title = S::current().export_book();
    // Passing the ids of the current books lets the sheet start from the present choice.
    for (const Book &book : presenter_->books.get())
        args.initialIds << book.bookId;
    ChooseBookSheet::chooseSeveral(this, args, session_, db_, [this](const QList<Book> &books) {
        presenter_->setBooks(books);
    })->setObjectName(QStringLiteral("exportBookSheet"));
}

void ExportPage::chooseDateRange()
{
    if (!session_.checkLogin())
        return;
    // The callback has to close a sheet that does not exist yet when the callback is made. It
    // therefore shares this box, which is filled once the sheet is built. The QPointer inside
    // turns null if the sheet is deleted first, and then nothing is closed.
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto *panel = new DateFilterPanel(
        presenter_->date.get(),
        [page = QPointer(this), holder](const DateFilter &filter) {
            if (*holder)
                closeRoute(holder->data());
            // The page is guarded separately from the sheet, so a choice that arrives after the
            // page is gone is dropped.
            if (page)
                page->presenter_->setDate(filter);
        },
        session_);
    panel->setOpen(true);
    auto *sheet = new PanelSheet(panel);
    *holder = sheet;
    showSheet(this, sheet);
}

void ExportPage::chooseBillType()
{
    if (!session_.checkLogin())
        return;
    auto holder = std::make_shared<QPointer<QWidget>>();
    // Both ways of finishing the sheet, Confirm and a tap that completes the choice, come through
    // this callback, so closing and storing are written once.
    auto *sheet = new ExportBillTypeSheet(S::current().export_bill_type(), presenter_->types.get(),
        [page = QPointer(this), holder](const std::optional<QList<int>> &types) {
            if (*holder)
                closeRoute(holder->data());
            if (page)
                page->presenter_->setTypes(types);
        });
    *holder = sheet;
    showSheet(this, sheet);
}

void ExportPage::chooseAsset()
{
    if (!session_.checkLogin())
        return;
    // The sheet opens with the chosen accounts ticked: Confirm without a tap keeps them (all
    // accounts when none were chosen).
    auto chosen = std::make_shared<QList<Asset>>(presenter_->assets.get());
    auto holder = std::make_shared<QPointer<QWidget>>();
    ChooseAssetArgs args;
    args.title = S::current().export_account();
    args.assetStatus = -1;
    args.multipleSelects = presenter_->assets.get();
    // Ticks are only noted in the shared list; the presenter learns of them when Confirm runs. If
    // account B is ticked beside A and the sheet is then closed without Confirm, the presenter
    // still has A alone.
    args.onMultipleSelected = [chosen](const QList<Asset> &assets) { *chosen = assets; };
    args.actions = QList<ActionItem> { ActionItem { .highlight = true,
        .onPressed =
            [page = QPointer(this), holder, chosen] {
                if (*holder)
                    closeRoute(holder->data());
                if (page)
                    page->presenter_->setAssets(*chosen);
            },
        .text = S::current().common_confirm() } };
    // The first callback, for a single account, is left empty because the choice is delivered
    // through the Confirm action.
    auto *sheet = new ChooseAssetSheetWidget(
        [](const std::optional<Asset> &) {}, session_, args, db_, session_.userId(), nullptr);
    *holder = sheet;
    showSheet(this, sheet);
}

QString ExportPage::fileFilter()
{
    return ImageFileDialogs::nameFilter(
        S::current().export_file_filter(), ExportPresenter::kFileFilter);
}

void ExportPage::startExport()
{
    // The presenter is given a way to ask for the target path and supplies the suggested name
    // itself, which keeps the dialog out of it. If the page is gone when the question comes, the
    // dialog gets a null parent.
    presenter_->startExport([page = QPointer(this)](const QString &suggested) {
        return ImageFileDialogs::current().saveFilePath(page, suggested, fileFilter());
    });
}

void ExportPage::openFile()
{
    const std::optional<QString> &path = presenter_->lastFilePath.get();
    // Before an export there is no path and the call does nothing. fromLocalFile() treats the text
    // as a file path, so a name like bills#1.csv keeps its # instead of having the rest read as a
    // URL fragment.
    if (path)
        UrlOpener::current().open(QUrl::fromLocalFile(*path));
}

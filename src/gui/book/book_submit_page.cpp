/*
 * Lets the user create a book or edit one: cover, type (new books only), name, display mode and
 * start day. Choices made in the sheets go into `presenter_`, and `refresh()` then redraws the
 * value labels from it; the name stays in its input field until it is compared or saved. A cover
 * is either picked ready-made or picked from a file, cropped and uploaded, and `coverChoice_` lets
 * the newest of these choices win. Saving checks the name, submits the presenter's state, and on
 * success emits `saved` before closing the editor.
 */
#include "gui/book/book_submit_page.h"

#include "base/config/server_host_config.h"
#include "base/image/book_cover_upload.h"
#include "base/intl/s.h"
#include "base/utils/responsive.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/asset/choose_date_sheet.h"
#include "gui/book/book_page_rows.h"
#include "gui/book/choose_book_cover_sheet.h"
#include "gui/book/choose_book_type_sheet.h"
#include "gui/image/image_crop_page.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/main_header_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Closes the sheet held by `holder` (when still open) from inside its own callback: what runs
// afterwards must not use the sheet's captures, which closing may delete.
void closeHeld(const std::shared_ptr<QPointer<QWidget>> &holder)
{
    // Copied first, because `holder` refers to a capture of the running callback, which closing
    // the sheet may destroy.
    const QPointer<QWidget> sheet = *holder;
    if (sheet)
        closeRoute(sheet);
}

} // namespace

// `editBook` is moved into the presenter, so the body reads the book through `presenter_`.
// `openedBy_` keeps the user of this moment, whatever the session says by the time of saving.
BookSubmitPage::BookSubmitPage(
    std::shared_ptr<Book> editBook, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(std::move(editBook))
    , db_(db)
    , session_(session)
    , openedBy_(session.userId())
    , bar_(NXAppBar::build(QString()))
    , preview_(new MainHeaderWidget(session))
    , modeValue_(buildRowValue(QString()))
    , startDayValue_(buildRowValue(QString()))
{
    setObjectName(QStringLiteral("bookSubmitPage"));
    const book_page_rows::ScrollFrame frame
        = book_page_rows::buildScrollFrame(this, bar_, QStringLiteral("bookSubmitContent"), 16);
    QVBoxLayout *page = frame.layout;
    QVBoxLayout *column = frame.column;
    // The frame leaves its scroll area out of the layout, so it is added here. With the stretch it
    // takes the free height, which keeps the save button below it in view while the rows scroll.
    page->addWidget(frame.scroll, 1);

    preview_->setObjectName(QStringLiteral("bookCoverPreview"));
    preview_->setPreview(true);
    preview_->setCover(presenter_.cover());
    preview_->setCursor(Qt::PointingHandCursor);
    preview_->installEventFilter(this);
    // After the tap filter, so that it runs first: a double click begun elsewhere is no tap.
    guardOwnDoubleClicks(preview_);
    column->addWidget(preview_);

    QVBoxLayout *rows = book_page_rows::addCard(column);
    const CardBackground onCard = book_page_rows::onCard();
    coverRow_ = new OptionItem(
        QString(), book_page_rows::valueWithArrow(buildRowValue(QString())),
        S::current().book_item_cover_hint(), [this] { openCoverSheet(); }, onCard);
    rows->addWidget(coverRow_);
    // An existing book gets no type row, so `typeRow_` and `typeValue_` have to be tested for null
    // wherever they are used.
    if (!presenter_.isEdit()) {
        typeValue_ = buildRowValue(QString());
        typeRow_ = new OptionItem(
            QString(), book_page_rows::valueWithArrow(typeValue_), QString(),
            [this] { openTypeSheet(); }, onCard);
        rows->addWidget(typeRow_);
    }
    name_ = new OptionEditItem(QString(),
        { .decoration = onCard,
            .maxLength = BookSubmitPresenter::kMaxNameLength,
            .text = presenter_.isEdit() ? presenter_.editBook()->name : QString() });
    rows->addWidget(name_);
    modeRow_ = new OptionItem(
        QString(), book_page_rows::valueWithArrow(modeValue_), QString(),
        [this] { openModeSheet(); }, onCard);
    rows->addWidget(modeRow_);
    auto *help = new IconButton(Icons::kHelp);
    help->setObjectName(QStringLiteral("rangeHelp"));
    help->setFixedSize(24, 24);
    connect(help, &QAbstractButton::clicked, this, [this] { openRangeHelp(); });
    startDayRow_ = new OptionItem(
        QString(), book_page_rows::valueWithArrow(startDayValue_, help), QString(),
        [this] { openStartDaySheet(); }, onCard);
    rows->addWidget(startDayRow_);
    column->addStretch(1);

    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(16, 8, 16, 16);
    save_ = new ProcessButton(QString(), [this] { save(); });
    save_->setObjectName(QStringLiteral("saveBook"));
    buttonRow->addWidget(save_);
    page->addWidget(buttons);

    // The rows were made with empty titles and blank arrows; these two calls fill them. They must
    // come last, since they reach into the rows, the name field and the save button.
    retranslate();
    applyTheme();
}

BookSubmitPage::~BookSubmitPage() = default;

// On the desktop layout the editor is a dialog and needs a minimum size of its own; otherwise it
// is a page of the navigator.
BookSubmitPage *BookSubmitPage::show(
    QWidget *context, std::shared_ptr<Book> editBook, UserSession &session)
{
    auto *page = new BookSubmitPage(std::move(editBook), session);
    if (Responsive::isDesktop(windowSizeOf(context))) {
        page->setMinimumSize(440, 640);
        showSheet(context, page, { .showAsDialog = true });
    } else {
        gotoPage(context, page);
    }
    return page;
}

void BookSubmitPage::onDispose()
{
    // A busy dialog of the cover road must not outlive the editor.
    loading_.close();
}

// Ends with `refresh()`, because some values are translated as well, such as the "to select" text
// of a type not chosen yet.
void BookSubmitPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(presenter_.isEdit() ? s.title_book_edit() : s.title_book_new());
    coverRow_->titleLabel()->setText(s.book_item_cover());
    if (coverRow_->subTitleLabel())
        coverRow_->subTitleLabel()->setText(s.book_item_cover_hint());
    if (typeRow_)
        typeRow_->titleLabel()->setText(s.str_type());
    name_->titleLabel()->setText(s.common_name());
    if (name_->lineEdit())
        name_->lineEdit()->setPlaceholderText(s.common_click_to_input());
    modeRow_->titleLabel()->setText(s.book_display_mode());
    startDayRow_->titleLabel()->setText(s.book_range_title());
    save_->setText(s.common_save());
    refresh();
}

void BookSubmitPage::applyTheme()
{
    book_page_rows::paintArrows(this);
    refresh();
}

// Copies type, mode and start day from the presenter to the labels, so it has to follow each
// change of these. The cover is not redrawn here; `showCover` sets it on the preview directly.
void BookSubmitPage::refresh()
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    if (typeValue_) {
        const std::optional<BookType> &type = presenter_.type();
        typeValue_->setText(type ? type->name : s.common_to_select());
        TextStyle style = rowValueStyle();
        style.color = type ? theme.colorScheme.secondary : theme.hintColor;
        styleText(typeValue_, style);
    }
    TextStyle accent = rowValueStyle();
    accent.color = theme.colorScheme.secondary;
    modeValue_->setText(presenter_.modeText());
    styleText(modeValue_, accent);
    // The start day row is hidden, not removed, when the mode has no use for it, so switching the
    // mode can bring it back.
    startDayRow_->setVisible(presenter_.showsStartDay());
    startDayValue_->setText(BookSubmitPresenter::startDayText(presenter_.startDay()));
    styleText(startDayValue_, accent);
}

bool BookSubmitPage::eventFilter(QObject *watched, QEvent *event)
{
    // The preview has no click signal of its own, so the left button's release serves as the tap.
    // Returning true ends the event here; the rest goes on to the base class.
    if (watched == preview_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openCoverSheet();
        return true;
    }
    return BasePage::eventFilter(watched, event);
}

// The entry for a ready-made cover. Raising the counter makes a running upload's number stale: if
// it started as 4, the counter is now 5 and its answer is dropped in `startCustomImage`.
void BookSubmitPage::chooseCover(const QString &cover)
{
    ++coverChoice_; // an upload still running is overtaken
    showCover(cover);
}

// Sets presenter and preview together, so that what is shown is what gets saved. It leaves
// `coverChoice_` alone; the callers decide whether their choice still counts.
void BookSubmitPage::showCover(const QString &cover)
{
    presenter_.setCover(cover);
    preview_->setCover(cover);
}

void BookSubmitPage::openCoverSheet()
{
    auto holder = std::make_shared<QPointer<QWidget>>();
    const QPointer<BookSubmitPage> self(this);
    auto *sheet = new ChooseBookCoverSheet(
        [holder, self](const QString &cover) {
            // `cover` may refer to data of the sheet, so it is copied before the sheet is closed.
            const QString chosen = cover;
            const QPointer<BookSubmitPage> editor = self;
            closeHeld(holder);
            if (editor)
                editor->chooseCover(chosen);
        },
        [self] {
            // This callback leaves the sheet's closing to others and only starts the road of an
            // own picture, provided the editor still lives.
            if (self)
                self->startCustomImage();
        },
        session_, db_);
    *holder = sheet;
    showSheet(this, sheet);
}

void BookSubmitPage::openTypeSheet()
{
    // Takes the keyboard away from the name field, so that further typing does not land in it
    // behind the sheet.
    if (name_->lineEdit())
        name_->lineEdit()->clearFocus();
    auto holder = std::make_shared<QPointer<QWidget>>();
    const QPointer<BookSubmitPage> self(this);
    auto *sheet = new ChooseBookTypeSheet(
        S::current().title_book_select_type(),
        [holder, self](const BookType &type) {
            const BookType chosen = type;
            const QPointer<BookSubmitPage> editor = self;
            closeHeld(holder);
            // Tested after the close, not before, so that an editor that ended along with the
            // sheet is not touched.
            if (!editor)
                return;
            editor->presenter_.chooseType(chosen);
            editor->refresh();
        },
        session_, db_);
    *holder = sheet;
    showSheet(this, sheet);
}

void BookSubmitPage::openModeSheet()
{
    const S &s = S::current();
    auto holder = std::make_shared<QPointer<QWidget>>();
    const QPointer<BookSubmitPage> self(this);
    // Without a config the range is empty and matches neither name, so `showsStartDay()` alone
    // decides between monthly (0) and no marked option (-1). The named ranges are tested first:
    // "y" gives 1 and "all" gives 2.
    const QString range = presenter_.config() ? presenter_.config()->range : QString();
    const int selected = range == QLatin1String("y") ? 1
        : range == QLatin1String("all")              ? 2
        : presenter_.showsStartDay()                 ? 0
                                                     : -1;
    auto *sheet = new SimpleOptionListSheet(
        { s.book_display_mode_monthly(), s.book_display_mode_annual(), s.book_display_mode_all() },
        { .hints = { s.book_display_mode_monthly_tips(), s.book_display_mode_annual_tips(),
              s.book_display_mode_all_tips() },
            .iconUrls
            = { ServerHostConfig::getResUrl(QStringLiteral("app/book_display_monthly.png")),
                ServerHostConfig::getResUrl(QStringLiteral("app/book_display_annual.png")),
                ServerHostConfig::getResUrl(QStringLiteral("app/book_display_all.png")) },
            // The three pictures come from one server and fail together.
            .leaveOutFailedIcons = true,
            .onSelected =
                [holder, self](int index, const QString &) {
                    const int chosen = index;
                    const QPointer<BookSubmitPage> editor = self;
                    closeHeld(holder);
                    if (!editor)
                        return;
                    // The option's index is cast straight to `Mode`, so the order of the sheet's
                    // texts, hints and pictures must stay that of the enum.
                    editor->presenter_.chooseMode(static_cast<BookSubmitPresenter::Mode>(chosen));
                    editor->refresh();
                },
            .selectedIndex = selected,
            .title = s.book_display_mode() });
    sheet->setObjectName(QStringLiteral("bookModeSheet"));
    *holder = sheet;
    showSheet(this, sheet);
}

// Follows the pattern of the type sheet: copy the value, close the sheet, then change the
// presenter and refresh if the editor is still there.
void BookSubmitPage::openStartDaySheet()
{
    auto holder = std::make_shared<QPointer<QWidget>>();
    const QPointer<BookSubmitPage> self(this);
    auto *sheet = new ChooseDateSheet(
        [holder, self](int day) {
            const int chosen = day;
            const QPointer<BookSubmitPage> editor = self;
            closeHeld(holder);
            if (!editor)
                return;
            editor->presenter_.chooseStartDay(chosen);
            editor->refresh();
        },
        S::current().book_range_title(), presenter_.startDay(), 28);
    sheet->setObjectName(QStringLiteral("bookStartDaySheet"));
    *holder = sheet;
    showSheet(this, sheet);
}

void BookSubmitPage::openRangeHelp()
{
    const S &s = S::current();
    showDialogReact(this, s.book_range_title(), s.book_range_hint(),
        { .confirmText = s.common_close(), .withCancel = false });
}

// Runs in three steps, each begun by the answer to the one before: pick a file, crop it to the
// cover's size, upload the result. The cover changes only when the upload has given an address.
void BookSubmitPage::startCustomImage()
{
    // No path means nothing was picked. Returning before the counter is touched lets an earlier
    // upload still deliver its cover.
    const std::optional<QString> path = ImageFileDialogs::current().pickImage(this);
    if (!path)
        return;
    // Each road closes only its own busy dialog (a tap beside it closes it, and another road
    // may start); `loading_` keeps the newest for the editor's end.
    LoadingDialogHandle busy = showLoadingDialog(this);
    loading_ = busy;
    // Shared by the crop step and the upload. It holds its own copy of the handle, so a failure
    // closes this road's dialog and not that of a newer one.
    const auto endRoad = [busy](const TaskFailure &failure) mutable {
        qDebug().noquote() << "book cover:" << failure.message;
        busy.close();
    };
    whenDone(
        gotoPageForResult(this,
            new ImageCropPage(
                *path, BookSubmitPresenter::kCoverWidth, BookSubmitPresenter::kCoverHeight)),
        this,
        [this, busy, endRoad](const QVariant &cropped) mutable {
            // An invalid or empty result means there is no cropped picture. The current cover
            // stays, and the counter is not raised, so an earlier upload remains valid.
            if (!cropped.isValid() || cropped.toString().isEmpty()) {
                busy.close();
                return;
            }
            // The newest choice wins: an upload answered after a later upload started, or
            // after a ready-made cover was chosen, is dropped.
            const quint64 choice = ++coverChoice_;
            whenDone(
                BookCoverUpload::upload(session_, cropped.toString()), this,
                [this, busy, choice](const std::optional<QString> &address) mutable {
                    // Closed before the checks, so the dialog also goes away when the upload gave
                    // no address or was overtaken. With `choice` 4 and the counter at 5, only the
                    // close happens.
                    busy.close();
                    if (address && choice == coverChoice_)
                        showCover(*address);
                },
                endRoad);
        },
        endRoad);
}

// The presenter does not follow the typing, so the field's current text is passed in for the
// comparison.
bool BookSubmitPage::hasUnsavedWork() const
{
    return presenter_.hasChanges(name_->text());
}

void BookSubmitPage::save()
{
    // A second tap during a running save stops at the first test, before the login is even
    // checked.
    if (presenter_.isSaving() || !session_.checkLogin())
        return;
    // Read once, so that the name that was checked is also the name that is submitted.
    const QString name = name_->text();
    const BookSubmitPresenter::NameProblem problem = BookSubmitPresenter::checkName(name);
    if (problem != BookSubmitPresenter::NameProblem::None) {
        if (name_->lineEdit())
            name_->lineEdit()->setFocus();
        toast(BookSubmitPresenter::toastFor(problem));
        return;
    }
    // Set before the submit starts: the presenter's flag turns away further saves, the button's
    // shows the progress. Setting them later could overwrite the reset of an answer that came at
    // once.
    presenter_.setSaving(true);
    save_->setLoading(true);
    // Undoes both flags and is called on each outcome, a saved book, none or a failure; without it
    // the editor would refuse to save again.
    const auto ready = [this] {
        presenter_.setSaving(false);
        save_->setLoading(false);
    };
    // Passes `openedBy_` next to the session, so the submit can tell the user who opened the
    // editor from the one logged in now.
    whenDone(
        BookSubmitPresenter::submit(presenter_.submission(name, db_), session_, openedBy_), this,
        [this, ready](const std::optional<Book> &book) {
            ready();
            if (!book)
                return; // the service's message was shown; the input stays
            // Emitted while the page is surely alive; `closeRoute` may delete it, so it comes last
            // and no member is used after it.
            Q_EMIT saved(*book);
            closeRoute(this);
        },
        [ready](const TaskFailure &failure) {
            // The failure is only logged here. The editor stays open with its input, ready for
            // another try.
            qWarning().noquote() << "book save:" << failure.message;
            ready();
        });
}

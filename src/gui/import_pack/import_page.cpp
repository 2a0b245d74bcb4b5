/*
 * Lets the user pick a bill file and the choices that go with it, then starts the import. The
 * choices live in `ImportPresenter`: a row opens a dialog or a sheet, the answer goes to the
 * presenter, and its `onChanged` has `rebuild` lay the rows out again from that state. The page
 * keeps no copy of a choice, so a new option needs a place in the presenter first. A pack reported
 * through `onPreview` opens the preview page, and `onRepeat` brings up the tips. Uploading is a
 * coroutine passed to the presenter and touches no widget.
 */
#include "gui/import_pack/import_page.h"

#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/config/user_api_configs.h"
#include "base/image/object_store_client.h"
#include "base/import_pack/import_presenter.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/utils/when_done.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/import_pack/import_account_sheet.h"
#include "gui/import_pack/import_list_page.h"
#include "gui/import_pack/import_platform_list_sheet.h"
#include "gui/import_pack/import_preview_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// Puts the file into the application's object store; the stored key, none on failure.
QCoro::Task<std::optional<QString>> storeUpload(
    QString token, QString key, QString path, std::function<void(double)> onProgress)
{
    // The client and the parameters, taken by value, live in the coroutine's frame, so they are
    // still there when the upload resumes after the wait.
    const ObjectStoreClient client { QUrl(ImageHostConfig::uploadHost()) };
    // Status texts are dropped; progress alone goes back to the caller.
    ObjectStoreClient::StatusListener onStatus = [](const QString &) {};
    const StorePutResult put
        = co_await client.put(token, key, path, std::move(onProgress), std::move(onStatus));
    // The cause of a failure stops here. On success the caller gets back the same key it passed
    // in.
    if (!put.ok)
        co_return std::nullopt;
    co_return key;
}

// The end of a choice row: the chosen value (or "Not selected") and an arrow, in the accent
// colour once something is chosen, else in the hint colour.
QWidget *choiceEnd(const QString &value, bool chosen)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const ThemeData &theme = AppTheme::current();
    // The colour is read once, while the row is built; a later theme reaches it because
    // `applyTheme` builds the rows again.
    const QColor color = chosen ? theme.colorScheme.secondary : theme.hintColor;
    // A null value leaves the arrow alone, as on the guide and records rows. The file row also
    // passes null, but with `chosen` true once there is a file, so its arrow takes the accent
    // colour with no value beside it.
    if (!value.isNull()) {
        auto *label = buildRowValue(value);
        TextStyle style = rowValueStyle();
        style.color = color;
        styleText(label, style);
        row->addWidget(label);
    }
    row->addWidget(new ArrowIndicatorRightWidget(0, color));
    return box;
}

QWidget *card(const QList<QWidget *> &rows)
{
    auto *frame = new CardFrame(buildCardBg());
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget *row : rows)
        column->addWidget(row);
    return frame;
}

} // namespace

// The asset switch is read here, once, and handed to the presenter; turning it on or off later
// does not change a page that is already open.
ImportPage::ImportPage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , session_(session)
    , presenter_(
          new ImportPresenter(session_, UserApiConfigs::isAssetOpen(), storeUpload, db, this))
    , bar_(NXAppBar::build(QString(), { .centerTitle = true }))
    , scroll_(new QScrollArea(this))
{
    setObjectName(QStringLiteral("ImportPage"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(scroll_, 1);

    // The callbacks are set before `loadBookCount`, so that a change it reports finds `onChanged`
    // in place and can bring in the book row.
    presenter_->onChanged = [this] { rebuild(); };
    presenter_->onPreview = [this](const ImportPack &pack) {
        gotoPage(this, new ImportPreviewPage(pack, session_, db_));
    };
    presenter_->onRepeat = [this] { showRepeatTips(); };
    presenter_->loadBookCount();
}

ImportPage::~ImportPage() = default;

void ImportPage::retranslate()
{
    bar_->setTitle(S::current().import_title());
    rebuild();
}

// `std::exchange` sets `themed_` and gives back its old value: false on the first call, which
// skips the rebuild, and true on the later ones.
void ImportPage::applyTheme()
{
    // The first call comes at the start, right after `retranslate` built the rows.
    if (std::exchange(themed_, true))
        rebuild();
}

// Builds the whole content from the presenter's state instead of patching rows, so it may run at
// any change. Rows and the start button from an earlier run are replaced, and pointers to them
// must not be kept across a call.
void ImportPage::rebuild()
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(12);

    auto *guide = new OptionItem(s.import_guide_title(), choiceEnd(QString(), false), QString(),
        [] { GotoHandler::openGoto(GotoHandler::kDocsHost + kGuidePath); });
    guide->setObjectName(QStringLiteral("importGuideRow"));
    auto *records = new OptionItem(
        s.import_record_title(), choiceEnd(QString(), false), QString(), [this] { openRecords(); });
    records->setObjectName(QStringLiteral("importRecordsRow"));
    column->addWidget(card({ guide, records }));

    const QString file = presenter_->file();
    auto *fileRow = new OptionItem(
        s.import_by_excel(), choiceEnd(QString(), !file.isEmpty()), file, [this] { chooseFile(); });
    fileRow->setObjectName(QStringLiteral("importFileRow"));
    column->addWidget(card({ fileRow }));
    // The button of the last run goes away with the old content. Without a file no new one is
    // made, so `startButton()` gives null until a file is chosen.
    start_ = nullptr;

    if (!file.isEmpty()) {
        QList<QWidget *> rows;
        const auto &source = presenter_->source();
        auto *sourceRow = new OptionItem(s.import_source(),
            choiceEnd(source ? source->name : s.common_not_select(), source.has_value()), QString(),
            [this] { chooseSource(); });
        sourceRow->setObjectName(QStringLiteral("importSourceRow"));
        rows.append(sourceRow);
        // With a count of 0 there is nothing to choose from and the row is left out. A file with
        // one book and no account entry thus gives two rows, source and book.
        if (presenter_->bookCount() >= 1) {
            const auto &book = presenter_->book();
            auto *bookRow = new OptionItem(s.import_book(),
                choiceEnd(book ? book->name : s.common_not_select(), book.has_value()), QString(),
                [this] { chooseBook(); });
            bookRow->setObjectName(QStringLiteral("importBookRow"));
            rows.append(bookRow);
        }
        if (presenter_->enableAssetEntry()) {
            const auto &asset = presenter_->asset();
            auto *assetRow = new OptionItem(s.import_bind_account(),
                choiceEnd(asset ? asset->name : s.common_not_select(), asset.has_value()),
                s.import_bind_account_hint(), [this] { chooseAccount(); });
            assetRow->setObjectName(QStringLiteral("importAccountRow"));
            rows.append(assetRow);
        }
        column->addWidget(card(rows));
        auto *note = new QLabel(s.import_not_change_asset_hint());
        note->setWordWrap(true);
        TextStyle noteStyle = theme.bodySmall;
        noteStyle.color = theme.colorScheme.secondary;
        styleText(note, noteStyle);
        column->addWidget(note);
        start_
            = new ProcessButton(S::current().import_start(), [this] { presenter_->startImport(); });
        start_->setObjectName(QStringLiteral("importStartButton"));
        // The button is new, so the busy state has to be set again; otherwise a rebuild during an
        // import would show it idle.
        start_->setLoading(presenter_->busy());
        column->addSpacing(8);
        column->addWidget(start_);
    }
    column->addStretch(1);
    // `setWidget` deletes the widget it replaces at once, so the old content is taken out first.
    // It is deleted later, since a rebuild can start from the tap of a row inside it. The first
    // run finds none.
    QWidget *old = scroll_->takeWidget();
    scroll_->setWidget(content);
    content_ = content;
    if (old)
        old->deleteLater();
}

QString ImportPage::fileFilter()
{
    return ImageFileDialogs::nameFilter(
        S::current().import_file_filter(), ImportPresenter::kFileFilter);
}

// The picked files and the error go on unjudged, so what a cancelled dialog or a failed pick means
// is up to the presenter.
void ImportPage::chooseFile()
{
    const PickedFiles picked = ImageFileDialogs::current().pickFile(this, fileFilter());
    presenter_->onFilePicked(picked.files, picked.error);
}

void ImportPage::chooseSource()
{
    // The callback is needed to construct the sheet, yet has to close that sheet. It therefore
    // shares a holder that is filled by the assignment below; the `QPointer` inside turns null if
    // the sheet is destroyed, and owns nothing.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = new ImportPlatformListSheet(S::current().import_source(), session_.userId(),
        [this, sheet](const ImportPlatform &source) {
            // The sheet is closed before the presenter learns the choice, so the rebuild that may
            // follow happens with the sheet already on its way out.
            if (*sheet)
                closeRoute(*sheet);
            presenter_->chooseSource(source);
        });
    // The choice has come through the callback, so the sheet's own result is ignored.
    whenDone(showSheet(this, *sheet), this, [](const QVariant &) {});
}

void ImportPage::chooseBook()
{
    auto sheet = std::make_shared<QPointer<QWidget>>();
    ChooseBookArgs args;
    args.listType = -1;
    args.singleChoice = true;
    // The book chosen earlier is marked by its `bookId`; -2 is passed while none is chosen.
    args.preselectId = presenter_->book() ? presenter_->book()->bookId : -2;
    args.title = S::current().import_book();
    // Set before the sheet is constructed, because the sheet takes `args` there. The shared holder
    // works as in `chooseSource`.
    args.onChoose = [this, sheet](const Book &book) {
        if (*sheet)
            closeRoute(*sheet);
        presenter_->chooseBook(book);
    };
    *sheet = new ChooseBookSheet(args, session_, db_);
    (*sheet)->setObjectName(QStringLiteral("importBookSheet"));
    whenDone(showSheet(this, *sheet), this, [](const QVariant &) {});
}

// The accounts are asked of the presenter at each opening, so the sheet offers what can be bound
// at that moment. Closing and reporting follow `chooseSource`.
void ImportPage::chooseAccount()
{
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet
        = new ImportAccountSheet(presenter_->bindableAssets(), [this, sheet](const Asset &asset) {
              if (*sheet)
                  closeRoute(*sheet);
              presenter_->chooseAsset(asset);
          });
    (*sheet)->setObjectName(QStringLiteral("importAccountSheet"));
    whenDone(showSheet(this, *sheet), this, [](const QVariant &) {});
}

void ImportPage::openRecords()
{
    gotoPage(this, new ImportList(session_, db_));
}

// Run by the presenter's `onRepeat`. It changes nothing in the presenter, so the file and the
// choices made stay as they were once the tips are closed.
void ImportPage::showRepeatTips()
{
    const S &s = S::current();
    auto *tips = new TileTipsListSheet(s.import_failed(),
        { { s.import_upload_repeat_alert(), s.import_upload_repeat_alert_msg(),
              ServerHostConfig::getResUrl(QStringLiteral("ic_import_repeat_alert2.svg")) },
            { s.import_upload_repeat_how(), s.import_upload_repeat_how_msg(),
                ServerHostConfig::getResUrl(QStringLiteral("ic_import_repeat_how2.svg")) } },
        { .confirmText = s.common_i_see(),
            .onConfirm = [](QWidget *sheet) { closeRoute(sheet); } });
    tips->setObjectName(QStringLiteral("importRepeatTips"));
    whenDone(showSheet(this, tips), this, [](const QVariant &) {});
}

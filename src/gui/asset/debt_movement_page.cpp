/*
 * Builds the form shared by the pages that record a movement of a debt or loan, and holds the
 * chosen book, money account and time. A tap on a row opens a sheet, the sheet hands its choice to
 * a setter, and the setter stores it and redraws the labels through refreshRows, so the fields are
 * the source and the labels just show them. The derived page calls buildForm once its own inputs
 * exist; checkImages and imageKeys give it the state of the image panel for saving.
 */
#include "gui/asset/debt_movement_page.h"

#include "base/config/user_api_configs.h"
#include "base/image/file_item.h"
#include "base/intl/s.h"
#include "base/texts/record_texts.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/toast.h"
#include "gui/asset/asset_form_rows.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decoration.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

// Sets values but lays out no rows: the inputs belong to the derived class, and shownAccount and
// moneyIn are pure virtual, so they must not be called from here. showTime_ is read once, so a
// later change of that setting does not reach a page that is already open.
DebtMovementPage::DebtMovementPage(
    Database *db, QString userId, QWidget *parent, UserSession &session)
    : BasePage(parent)
    , db_(db)
    , session_(session)
    , userId_(userId.isEmpty() ? session.userId() : std::move(userId))
    , bar_(NXAppBar::build(QString()))
    , book_(session.currentBook())
    , billTime_(Clock::nowSeconds())
    , showTime_(UserApiConfigs::isBillTimeOpen())
{ }

DebtMovementPage::~DebtMovementPage() = default;

void DebtMovementPage::buildForm(
    const QList<QWidget *> &inputs, const QList<QString> &initialImages)
{
    QVBoxLayout *column
        = buildFormScroll(this, bar_, QStringLiteral("debtMovementContent"), 12).column;

    nameValue_ = buildRowValue(QString());
    nameRow_ = new OptionItem(
        QString(), formValueTrailing(nameValue_, false), QString(), {}, formRowOnCardBg());
    column->addWidget(formRowGroup(QList<QWidget *> { nameRow_ } + inputs));

    QList<FileItemPtr> items;
    for (const QString &key : initialImages)
        items << FileItem::forKey(key);
    images_ = new ImagePanelWidget(session_, items);
    // The panel starts folded unless there are images to show; a tap on the row above it unfolds
    // it.
    images_->setVisible(!items.isEmpty());
    imageRow_ = new OptionItem(
        QString(), ImagePanelWidget::buildImageIndicator(images_, false), QString(),
        [this] { toggleImages(); }, formRowOnCardBg());
    auto *imageGroup = formRowGroup({ imageRow_ });
    // The panel joins the layout of the card that holds its row, so unfolding it makes that card
    // grow instead of opening a second one.
    imageGroup->layout()->addWidget(images_);
    column->addWidget(imageGroup);

    bookValue_ = buildRowValue(QString());
    bookRow_ = new OptionItem(
        QString(), formValueTrailing(bookValue_), QString(), [this] { openBookSheet(); },
        formRowOnCardBg());
    accountValue_ = buildRowValue(QString());
    accountRow_ = new OptionItem(
        QString(), formValueTrailing(accountValue_), QStringLiteral(" "),
        [this] { openAccountSheet(); }, formRowOnCardBg());
    column->addWidget(formRowGroup({ bookRow_, accountRow_ }));

    dateValue_ = buildRowValue(QString());
    dateRow_ = new OptionItem(
        QString(), formValueTrailing(dateValue_), QString(), [this] { openDateSheet(); },
        formRowOnCardBg());
    column->addWidget(formRowGroup({ dateRow_ }));

    column->addSpacing(12);
    save_ = new ProcessButton(QString(), [this] { onSave(); });
    save_->setObjectName(QStringLiteral("debtMovementSave"));
    column->addWidget(save_);
    column->addStretch(1);
}

void DebtMovementPage::refreshRows(const std::optional<Asset> &account)
{
    // buildForm creates this label before the others, so null means that there are no rows yet. A
    // setter or a theme change that comes earlier still keeps its value, and the labels catch up
    // at the next refresh.
    if (!nameValue_)
        return;
    const S &s = S::current();
    nameValue_->setText(account ? account->name : QString());
    setFormRowValue(bookValue_, RecordTexts::bookName(book_), s.common_to_select());
    setFormRowValue(
        accountValue_, moneyAccount_ ? moneyAccount_->name : QString(), s.common_to_select());
    // With showTime_ off the label leaves out the time of day, though billTime_ still holds the
    // full seconds.
    setFormRowValue(
        dateValue_, showTime_ ? time2DateTimeNoSecond(billTime_) : time2Date(billTime_), QString());
}

void DebtMovementPage::applyTheme()
{
    refreshRows(shownAccount());
}

void DebtMovementPage::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    BasePage::mousePressEvent(event);
}

void DebtMovementPage::setBook(const Book &book)
{
    book_ = book;
    refreshRows(shownAccount());
}

void DebtMovementPage::setMoneyAccount(const std::optional<Asset> &account)
{
    moneyAccount_ = account;
    refreshRows(shownAccount());
}

void DebtMovementPage::setBillTime(qint64 timeInSec)
{
    billTime_ = timeInSec;
    refreshRows(shownAccount());
}

void DebtMovementPage::toggleImages()
{
    setFocus();
    images_->setVisible(!images_->isVisible());
}

void DebtMovementPage::openBookSheet()
{
    setFocus();
    openFormBookSheet(
        this, session_, book_.bookId, db_, [this](const Book &book) { setBook(book); });
}

void DebtMovementPage::openAccountSheet()
{
    setFocus();
    openFormAccountSheet(this, session_, moneyIn(), [this](const std::optional<Asset> &picked) {
        // Picking the account that is already set changes nothing; an empty pick is passed on like
        // any other and clears the account.
        if (!sameFormAccount(picked, moneyAccount_))
            setMoneyAccount(picked);
    });
}

void DebtMovementPage::openDateSheet()
{
    setFocus();
    DatePickerWidget::Options options;
    options.initial = QDateTime::fromSecsSinceEpoch(billTime_);
    options.timeEnabled = showTime_;
    options.quickRow = true;
    // The callbacks need the picker that is made in the same expression that takes them, so they
    // share a holder that is filled afterwards. The QPointer inside turns null when the picker is
    // destroyed, which keeps a late callback from closing a dead widget.
    auto picker = std::make_shared<QPointer<QWidget>>();
    *picker = new DatePickerWidget(
        options,
        [this, picker](const QDateTime &date) {
            if (*picker)
                closeRoute(*picker);
            setBillTime(date.toSecsSinceEpoch());
        },
        [picker] {
            if (*picker)
                closeRoute(*picker);
        });
    showSheet(this, *picker, { .enableDrag = false });
}

bool DebtMovementPage::checkImages() const
{
    if (images_->isImagePrepared())
        return true;
    toast(S::current().bill_image_is_uploading());
    return false;
}

std::optional<QStringList> DebtMovementPage::imageKeys() const
{
    // The caller gets either no value or a list with at least one key: an empty list is turned
    // into no value, and a missing one is passed on as it is.
    std::optional<QStringList> keys = images_->getImageKeys();
    if (keys && keys->isEmpty())
        return std::nullopt;
    return keys;
}

#include "gui/asset/debt_movement_page.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/config/user_api_configs.h"
#include "base/image/file_item.h"
#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/toast.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

CardBackground debtMoveRowBg()
{
    CardBackground background;
    background.fill = QBrush(Qt::transparent);
    return background;
}

QWidget *debtMoveGroup(const QList<QWidget *> &rows)
{
    auto *card = new CardFrame(buildCardBg());
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *row : rows)
        layout->addWidget(row);
    return card;
}

QWidget *debtMoveTrailing(QLabel *value, bool arrow)
{
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(value);
    if (arrow)
        row->addWidget(buildArrowIndicator());
    return trailing;
}

// A row value, or `empty` in the hint colour when there is none.
void setDebtMoveValue(QLabel *label, const QString &text, const QString &empty)
{
    const ThemeData &theme = AppTheme::current();
    label->setText(text.isEmpty() ? empty : text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text.isEmpty() ? theme.hintColor : theme.textSubtitle);
    label->setPalette(palette);
}

} // namespace

DebtMovementPage::DebtMovementPage(Database *db, QString userId, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , userId_(userId.isEmpty() ? AccountManager::accountManager().signedInUserId() : std::move(userId))
    , bar_(NXAppBar::build(QString()))
    , book_(BookManager::bookManager().currentBook())
    , billTime_(Clock::nowSeconds())
    , showTime_(UserApiConfigs::isBillTimeOpen())
{ }

DebtMovementPage::~DebtMovementPage() = default;

void DebtMovementPage::buildForm(const QList<QWidget *> &inputs, const QList<QString> &initialImages)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("debtMovementContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    nameValue_ = buildRowValue(QString());
    nameRow_ = new OptionItem(QString(), debtMoveTrailing(nameValue_, false), QString(), {}, debtMoveRowBg());
    column->addWidget(debtMoveGroup(QList<QWidget *> { nameRow_ } + inputs));

    QList<FileItemPtr> items;
    for (const QString &key : initialImages)
        items << FileItem::forKey(key);
    images_ = new ImagePanelWidget(items);
    images_->setVisible(!items.isEmpty());
    imageRow_ = new OptionItem(QString(), ImagePanelWidget::buildImageIndicator(images_, false), QString(),
        [this] { toggleImages(); }, debtMoveRowBg());
    auto *imageGroup = debtMoveGroup({ imageRow_ });
    imageGroup->layout()->addWidget(images_);
    column->addWidget(imageGroup);

    bookValue_ = buildRowValue(QString());
    bookRow_ = new OptionItem(QString(), debtMoveTrailing(bookValue_, true), QString(),
        [this] { openBookSheet(); }, debtMoveRowBg());
    accountValue_ = buildRowValue(QString());
    accountRow_ = new OptionItem(QString(), debtMoveTrailing(accountValue_, true), QStringLiteral(" "),
        [this] { openAccountSheet(); }, debtMoveRowBg());
    column->addWidget(debtMoveGroup({ bookRow_, accountRow_ }));

    dateValue_ = buildRowValue(QString());
    dateRow_ = new OptionItem(QString(), debtMoveTrailing(dateValue_, true), QString(),
        [this] { openDateSheet(); }, debtMoveRowBg());
    column->addWidget(debtMoveGroup({ dateRow_ }));

    column->addSpacing(12);
    save_ = new ProcessButton(QString(), [this] { onSave(); });
    save_->setObjectName(QStringLiteral("debtMovementSave"));
    column->addWidget(save_);
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

void DebtMovementPage::refreshRows(const std::optional<Asset> &account)
{
    if (!nameValue_)
        return;
    const S &s = S::current();
    nameValue_->setText(account ? account->name : QString());
    setDebtMoveValue(bookValue_, book_.name, s.common_to_select());
    setDebtMoveValue(accountValue_, moneyAccount_ ? moneyAccount_->name : QString(), s.common_to_select());
    setDebtMoveValue(dateValue_, showTime_ ? time2DateTimeNoSecond(billTime_) : time2Date(billTime_), QString());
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
    auto sheet = std::make_shared<QPointer<QWidget>>();
    ChooseBookArgs args;
    args.title = S::current().title_choose_book();
    args.singleChoice = true;
    args.preselectId = book_.bookId;
    args.onChoose = [this, sheet](const Book &book) {
        if (*sheet)
            closeRoute(*sheet);
        setBook(book);
    };
    *sheet = new ChooseBookSheet(args, db_, userId_);
    showSheet(this, *sheet);
}

void DebtMovementPage::openAccountSheet()
{
    setFocus();
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = ChooseAssetSheetWidget::show(this, [this, sheet](const std::optional<Asset> &picked) {
        if (*sheet)
            closeRoute(*sheet);
        const bool same = picked.has_value() == moneyAccount_.has_value()
            && (!picked || picked->assetId == moneyAccount_->assetId);
        if (!same)
            setMoneyAccount(picked);
    }, { .canChooseNull = true });
}

void DebtMovementPage::openDateSheet()
{
    setFocus();
    DatePickerWidget::Options options;
    options.initial = QDateTime::fromSecsSinceEpoch(billTime_);
    options.timeEnabled = showTime_;
    options.quickRow = true;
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
    std::optional<QStringList> keys = images_->getImageKeys();
    if (keys && keys->isEmpty())
        return std::nullopt;
    return keys;
}

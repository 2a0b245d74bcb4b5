#include "gui/shell/placeholder_pages.h"

#include "gui/asset/asset_list_page.h"

#include "base/account/account_manager.h"
#include "base/asset/asset_page_args.h"
#include "base/bill/submit_bill_args.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/currency/currency_page_args.h"
#include "base/exporting/export_page_args.h"
#include "base/home/home_page_args.h"
#include "base/import_pack/import_pack_args.h"
#include "base/intl/s.h"
#include "base/labs/labs_page_args.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/refund/refund_submit_presenter.h"
#include "base/search/search_page_args.h"
#include "base/tags/tag_refresh.h"
#include "base/texts/record_texts.h"
#include "base/user_info/user_info_page_args.h"
#include "base/utils/toast.h"
#include "gui/asset/asset_list_page.h"
#include "gui/category/cate_sort_page.h"
#include "gui/category/category_manage_page.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/image/image_attachment_form_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/navigation/navigator.h"
#include "gui/refund/refund_submit_page.h"
#include "gui/shell/page_catalog.h"
#include "gui/tags/bill_tags_select_widget.h"
#include "gui/tags/tag_manage_page.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QLabel>
#include <QPainter>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace {

// A large glyph on a soft circle of the brand colour.
class GlyphBadge : public QWidget
{
public:
    GlyphBadge(QString glyph, QWidget *parent)
        : QWidget(parent)
        , glyph_(std::move(glyph))
    {
        setFixedSize(88, 88);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor soft = AppTheme::current().colorScheme.secondary;
        soft.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(soft);
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        Icons::paint(&p, QRectF(rect()).adjusted(22, 22, -22, -22), glyph_,
            AppTheme::current().colorScheme.secondary);
    }

private:
    QString glyph_;
};

// The page of `Args` until its subsystem is built. It still refuses arguments the page would not
// understand (the registration reads them).
template<typename Args> void registerPlaceholder(std::function<QString()> title)
{
    PageCatalog::registerPage<Args>([title](const Args &) -> QWidget * {
        return new PlaceholderPage(
            title, [] { return S::current().not_support(); }, Icons::kWallet);
    });
}

} // namespace

PlaceholderPage::PlaceholderPage(std::function<QString()> title, std::function<QString()> message,
    QString glyph, QWidget *parent)
    : BasePage(parent)
    , title_(std::move(title))
    , message_(std::move(message))
    , bar_(NXAppBar::build(QString()))
    , icon_(new GlyphBadge(std::move(glyph), this))
    , text_(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addStretch(2);
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    layout->addWidget(text_, 0, Qt::AlignHCenter);
    layout->addStretch(3);
}

void PlaceholderPage::retranslate()
{
    bar_->setTitle(title_());
    text_->setText(message_());
}

void PlaceholderPage::applyTheme()
{
    styleText(text_, AppTheme::current().titleSmall);
}

HomePlaceholderPage::HomePlaceholderPage(QWidget *parent)
    : BasePage(parent)
    , categories_(NXAppBar::buildSimpleBarAction([this] { openCategoryMenu(); },
          { .icon = Icons::kCategory, .tooltips = S::current().category_manage() }))
    , bar_(NXAppBar::build(QString()))
    , currencyEntry_(NXAppBar::buildSimpleBarAction(
          [] { openPage(CurrencyManagePageArgs {}); }, { .icon = Icons::kCurrency }))
    , accountsEntry_(NXAppBar::buildSimpleBarAction(
          [this] { gotoPage(this, new AssetListPage(UserSession::app())); },
          { .icon = Icons::kWallet, .tooltips = S::current().asset_title() }))
    , imagesEntry_(NXAppBar::buildSimpleBarAction(
          [this] { gotoPage(this, new ImageAttachmentFormPage(UserSession::app())); },
          { .icon = Icons::kImage }))
    , tagsEntry_(NXAppBar::buildSimpleBarAction([this] { openTagMenu(); }, { .icon = Icons::kTag }))
    , billEntry_(NXAppBar::buildSimpleBarAction(
          [] { openPage(SubmitBillArgs {}); }, { .icon = Icons::kAdd }))
    , refundEntry_(NXAppBar::buildSimpleBarAction(
          [this] { openLatestRefund(); }, { .icon = QStringLiteral("undo") }))
    , calendarEntry_(NXAppBar::buildSimpleBarAction(
          [] { openPage(CalendarHubArgs {}); }, { .icon = QStringLiteral("calendar_month") }))
    , budgetEntry_(NXAppBar::buildSimpleBarAction([] { openPage(BudgetManageArgs {}); },
          { .icon = QStringLiteral("pie_chart"), .tooltips = S::current().budget_manage_title() }))
    , reimburseEntry_(NXAppBar::buildSimpleBarAction(
          [] { openPage(BxManagePageArgs { .index = 0 }); }, { .icon = Icons::kReceipt }))
    , searchEntry_(NXAppBar::buildSimpleBarAction(
          [] { openPage(SearchPageArgs {}); }, { .icon = Icons::kSearch }))
    , exportEntry_(NXAppBar::buildSimpleBarAction([] { openPage(ExportPageArgs {}); },
          { .icon = QStringLiteral("file_download"), .tooltips = S::current().export_title() }))
    , importEntry_(NXAppBar::buildSimpleBarAction(
          [] {
              // Importing needs a signed-in user (the imported bills are his on the server).
              if (UserSession::app().checkLogin(S::current().import_not_login_tips()))
                  openPage(ImportPageArgs {});
          },
          { .icon = QStringLiteral("upload_file") }))
    , labsEntry_(NXAppBar::buildSimpleBarAction([] { openPage(LabsPageArgs {}); },
          { .icon = QStringLiteral("science"), .tooltips = S::current().labs_title() }))
    , loginEntry_(NXAppBar::buildSimpleBarAction(
          [] { openPage(LoginPageArgs {}); }, { .icon = QStringLiteral("login") }))
    , card_(new CardFrame(buildCardBg({ .cornerSize = 12 }), this))
    , welcome_(new QLabel(card_))
    , slogan_(new QLabel(card_))
    , version_(new QLabel(card_))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    bar_->setActions({ loginEntry_, billEntry_, searchEntry_, refundEntry_, calendarEntry_,
        budgetEntry_, reimburseEntry_, categories_, tagsEntry_, currencyEntry_, accountsEntry_,
        imagesEntry_, exportEntry_, importEntry_, labsEntry_ });

    auto *body = new QVBoxLayout;
    body->setContentsMargins(Dimens::getContentPaddingH(), 24, Dimens::getContentPaddingH(), 24);
    body->addStretch(2);
    body->addWidget(card_, 0, Qt::AlignHCenter);
    body->addStretch(3);
    layout->addLayout(body, 1);

    card_->setMinimumWidth(320);
    card_->setMaximumWidth(440);
    auto *cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(32, 36, 32, 32);
    cardLayout->setSpacing(0);
    auto *logo = new QSvgWidget(QStringLiteral(":/icons/nelvox.svg"), card_);
    logo->setFixedSize(72, 72);
    cardLayout->addWidget(logo, 0, Qt::AlignHCenter);
    cardLayout->addSpacing(20);
    for (QLabel *label : { welcome_, slogan_, version_ }) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    cardLayout->addWidget(welcome_);
    cardLayout->addSpacing(8);
    cardLayout->addWidget(slogan_);
    cardLayout->addSpacing(20);
    cardLayout->addWidget(buildDivider());
    cardLayout->addSpacing(12);
    cardLayout->addWidget(version_);
}

void HomePlaceholderPage::openCategoryMenu()
{
    auto *menu = new QWidget;
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const S &s = S::current();
    layout->addWidget(new NXSimpleDialogTitle(
        s.category_manage(), RecordTexts::bookName(BookManager::bookManager().currentBook())));
    // A choice closes the menu first, then opens its page over this one.
    const auto choice = [this, menu](void (HomePlaceholderPage::*open)()) {
        return [this, menu, open] {
            closeRoute(menu);
            (this->*open)();
        };
    };
    layout->addWidget(new NXSimpleDialogOption(
        s.category_manage_entry(), choice(&HomePlaceholderPage::openCategoryManage)));
    layout->addWidget(new NXSimpleDialogOption(
        s.choose_category(), choice(&HomePlaceholderPage::openCategoryPicker)));
    layout->addWidget(new NXSimpleDialogOption(
        s.category_sort_level_1(), choice(&HomePlaceholderPage::openCategorySort)));
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(this, menu, { .showAsDialog = true });
}

void HomePlaceholderPage::openLatestRefund()
{
    const QString userId = AccountManager::accountManager().signedInUserId();
    const std::optional<Bill> bill = RefundSubmitPresenter::latestRefundable(userId);
    if (!bill) {
        toast(S::current().common_no_data());
        return;
    }
    RefundSubmitPage::newRefund(this, *bill, UserSession::app());
}

void HomePlaceholderPage::openCategoryManage()
{
    gotoPage(
        this, new CategoryManagePage(BookManager::bookManager().currentBook(), UserSession::app()));
}

void HomePlaceholderPage::openTagMenu()
{
    auto *menu = new QWidget;
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const S &s = S::current();
    layout->addWidget(new NXSimpleDialogTitle(s.tag()));
    const auto choice = [this, menu](void (HomePlaceholderPage::*open)()) {
        return [this, menu, open] {
            closeRoute(menu);
            (this->*open)();
        };
    };
    layout->addWidget(new NXSimpleDialogOption(
        s.tag_manage_title(), choice(&HomePlaceholderPage::openTagManage)));
    layout->addWidget(
        new NXSimpleDialogOption(s.bill_tag_hint(), choice(&HomePlaceholderPage::openTagSelector)));
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(this, menu, { .showAsDialog = true });
}

void HomePlaceholderPage::openTagManage()
{
    gotoPage(this, new TagManagePage(UserSession::app()));
}

void HomePlaceholderPage::openTagSelector()
{
    // As the bill editor will: the held tags in, the chosen ones back through the holder.
    BillTagsSelectWidget::show(this, billTagsProvider().get(), UserSession::app());
}

void HomePlaceholderPage::openCategoryPicker()
{
    auto picker = std::make_shared<QPointer<QWidget>>();
    *picker = new ChooseCategorySheetWidget(
        S::current().choose_category(),
        { .bookId = BookManager::bookManager().getCurrentBookId(),
            .canChangeBook = true,
            .mode = ChooseCategoryPresenter::kModeWithSubs,
            .type = 0 },
        [picker](const Category &category, const std::optional<Book> &) {
            if (*picker)
                closeRoute(*picker);
            toast(S::current().category() + QStringLiteral(": ") + category.name);
        },
        UserSession::app());
    showSheet(this, *picker);
}

void HomePlaceholderPage::openCategorySort()
{
    gotoPage(this,
        new CateSortPage(BookManager::bookManager().getCurrentBookId(), 0, UserSession::app()));
}

void HomePlaceholderPage::retranslate()
{
    bar_->setTitle(S::current().app_name());
    categories_->setToolTip(S::current().category_manage());
    currencyEntry_->setToolTip(S::current().currency_manage_title());
    // The image attachments can be tried from here until the bill editor exists.
    imagesEntry_->setToolTip(S::current().bill_image_title());
    tagsEntry_->setToolTip(S::current().tag());
    billEntry_->setToolTip(S::current().bill());
    loginEntry_->setToolTip(S::current().login());
    refundEntry_->setToolTip(S::current().refund_title_add());
    calendarEntry_->setToolTip(S::current().calendar_hub_title());
    searchEntry_->setToolTip(S::current().search_title());
    budgetEntry_->setToolTip(S::current().budget_manage_title());
    reimburseEntry_->setToolTip(S::current().baoxiao_title());
    importEntry_->setToolTip(S::current().import_title());
    welcome_->setText(S::current().common_welcome_for_small());
    slogan_->setText(S::current().app_slogan());
    version_->setText(
        S::current().app_name() + QStringLiteral(" ") + QStringLiteral(NELVOX_VERSION_NAME));
}

void HomePlaceholderPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle title = theme.titleLarge;
    title.pixelSize = 20;
    title.weight = QFont::Bold;
    styleText(welcome_, title);
    styleText(slogan_, theme.titleSmall);
    styleText(version_, theme.bodySmall);
}

void registerPlaceholderPages()
{
    PageCatalog::registerPage<HomePageArgs>(
        [](const HomePageArgs &) -> QWidget * { return new HomePlaceholderPage; });
    PageCatalog::registerPage<SubmitBillArgs>([](const SubmitBillArgs &) -> QWidget * {
        return new PlaceholderPage([] { return S::current().bill(); },
            [] { return S::current().not_support(); }, Icons::kReceipt);
    });
    // Pages of the side menus and the desktop home, until their subsystems are built.
    registerPlaceholder<SearchPageArgs>([] { return S::current().search_title(); });
    registerPlaceholder<DebtLoanHomeArgs>([] { return S::current().asset_type_debtloan(); });
    // Pages that a bill's detail sheet and its actions open, until their subsystems are built.
    registerPlaceholder<BxManagePageArgs>([] { return S::current().baoxiao(); });
}

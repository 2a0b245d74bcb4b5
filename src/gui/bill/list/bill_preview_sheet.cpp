/*
 * Builds the detail sheet of one bill and carries out its actions. The constructor lays out the
 * title row, the card of labelled rows and, when asked, a section for linked bills that starts
 * with only an indicator. onStart then queues the one read that fills this section, so the linked
 * widgets must exist before it runs. The row taps work on copies of the bill's data and open other
 * pages, while the copy, refund and edit actions close the sheet before handing over to
 * BillActionHandler. Deletion keeps the sheet open until it is reported done, and a delete event
 * can close it as well.
 */
#include "gui/bill/list/bill_preview_sheet.h"

#include "base/asset/asset_page_args.h"
#include "base/bill/bill_actions.h"
#include "base/bill/bill_data_helper.h"
#include "base/bill/bill_image_address.h"
#include "base/bill/bill_preview.h"
#include "base/config/server_host_config.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/image/file_item.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/records/filter/category_filter.h"
#include "base/statistics/single_stat_subject.h"
#include "base/texts/clipboard.h"
#include "base/texts/record_texts.h"
#include "base/utils/date_utils.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"
#include "gui/bill/list/bill_action_handler.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/image/image_preview_page.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/flow_layout.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/tag_widget.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// The image strip of the detail card: the thumbnails scroll sideways, and with `fade` a 16 wide
// fade from clear to the card colour lies over the strip's right end (more images than fit).
class ImageStrip : public QWidget
{
public:
    // The scroll area takes ownership of `row`. The fade is a child of the strip and not of the
    // scroll area, so it stays at the right edge while the thumbnails move beneath it.
    ImageStrip(QWidget *row, int height, bool fade)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->setFixedHeight(height);
        scroll->setStyleSheet(QStringLiteral(
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        scroll->setWidget(row);
        layout->addWidget(scroll);
        if (fade) {
            fade_ = new QWidget(this);
            fade_->setObjectName(QStringLiteral("imageFade"));
            // Clicks pass through the fade, so the thumbnail partly covered by it can still be
            // pressed.
            fade_->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The fade is a plain QWidget without a paint method of its own: the strip draws it
            // from eventFilter.
            fade_->installEventFilter(this);
        }
    }
    QWidget *fade() const { return fade_; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (fade_) {
            // The fade is in no layout and has to be placed by hand at each resize: a strip 300
            // wide puts it at x 284, up to the right edge. Raising it keeps it above the scroll
            // area.
            fade_->setGeometry(width() - kFadeWidth, 0, kFadeWidth, height());
            fade_->raise();
        }
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == fade_ && event->type() == QEvent::Paint) {
            QPainter painter(fade_);
            // The card colour is read at each paint, so a repaint after a theme change already
            // blends into the new card.
            const QColor card = AppTheme::current().cardColor;
            QLinearGradient gradient(0, 0, kFadeWidth, 0);
            gradient.setColorAt(0, withOpacity(card, 0));
            gradient.setColorAt(1, card);
            painter.fillRect(fade_->rect(), gradient);
            // True ends the event here; otherwise the widget's own paint handling would follow.
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    static constexpr int kFadeWidth = 16;
    // Stays null when no fade was asked for, which resizeEvent and fade() both rely on.
    QWidget *fade_ = nullptr;
};

// A label of the sheet in `style`, evaluated again at every theme change.
QLabel *previewLabel(const QString &text, TextStyleFn style, Qt::Alignment align = Qt::AlignRight)
{
    auto *label = new QLabel(text);
    label->setAlignment(align | Qt::AlignVCenter);
    bindTextStyle(label, std::move(style));
    return label;
}

TextStyle bodySmall()
{
    return AppTheme::current().bodySmall;
}

TextStyle bodyMedium()
{
    return AppTheme::current().bodyMedium;
}

// The background of an image thumbnail: the hint colour at 15 %, in the theme in use.
void styleThumb(QPushButton *thumb, int size)
{
    // The corner radius follows the size: 48 gives 4, any other size gives 8. The colour is
    // written into the style sheet as fixed text, so the function has to run again after a theme
    // change.
    thumb->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: %1px; background: %2; }")
            .arg(size == 48 ? 4 : 8)
            .arg(withOpacity(AppTheme::current().hintColor, 0.15).name(QColor::HexArgb)));
}

} // namespace

// `session` is kept by reference and must outlive the sheet. The bill is moved into bill_ first,
// and everything built below reads it from there.
BillPreviewSheet::BillPreviewSheet(Bill bill, bool showLinkedBills, bool editable,
    UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , bill_(std::move(bill))
    , db_(db)
    , session_(session)
    , showLinkedBills_(showLinkedBills)
    , editable_(editable)
{
    setObjectName(QStringLiteral("BillPreviewSheet"));
    // The sheet takes the keys when it opens: Return presses no action until the user tabs to
    // one (it would copy the bill), and Delete asks to delete the bill as its Delete button does.
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QList<ActionItem> actions;
    const S &s = S::current();
    // BillPreview::actions decides which buttons appear and in which order; the switch only gives
    // each its text and handler.
    for (BillPreviewAction action : BillPreview::actions(bill_, editable_)) {
        ActionItem item;
        switch (action) {
        case BillPreviewAction::Copy:
            item.text = s.copy_bill();
            item.onPressed = [this] { onCopy(); };
            break;
        case BillPreviewAction::Refund:
            item.text = s.refund_title();
            item.onPressed = [this] { onRefund(); };
            break;
        case BillPreviewAction::Edit:
            item.text = s.common_edit();
            item.onPressed = [this] { onEdit(); };
            break;
        case BillPreviewAction::Delete: {
            // The shortcut is made only when the Delete action is offered, so the key does nothing
            // on a sheet without that button. Its context limits it to times when the sheet or one
            // of its children has the focus.
            auto *shortcut = new QShortcut(QKeySequence::Delete, this, this,
                &BillPreviewSheet::onDelete, Qt::WidgetWithChildrenShortcut);
            // Holding the key down asks once and not again for each repeat.
            shortcut->setAutoRepeat(false);
            item.text = s.common_delete();
            TextStyle style = AppTheme::current().titleMedium;
            style.color = AppTheme::current().colorScheme.error;
            item.textStyle = style;
            item.onPressed = [this] { onDelete(); };
            break;
        }
        }
        actions << item;
    }
    auto *title = new SheetTitleWidget(BillPreview::title(bill_), QString(), actions);
    actionViews_ = title->actionViews();
    outer->addWidget(title);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(12, 12, 12, 12);
    column_->setSpacing(12);
    column_->addWidget(buildCard());
    // Without this section linked_, linkedMessage_ and linkedLoading_ stay null, and onStart has
    // nothing to load.
    if (showLinkedBills_)
        buildLinkedSections(column_);
    // A type numbered above kTypeBaoxiaoPack still gets its card, followed by a hint whose link
    // leads to the app store. The comparison relies on the numeric order of the type constants.
    if (bill_.type > Bill::kTypeBaoxiaoPack) {
        auto *hint = previewLabel(s.not_support_bill_type_prefix()
                + QStringLiteral(" <a href=\"#\">") + s.app_download_market_name_docs()
                + QStringLiteral(" </a>") + s.not_support_bill_type_suffix(),
            bodySmall, Qt::AlignHCenter);
        hint->setTextFormat(Qt::RichText);
        hint->setWordWrap(true);
        hint->setContentsMargins(24, 24, 24, 24);
        connect(hint, &QLabel::linkActivated, this,
            [] { GotoHandler::openGoto(QStringLiteral("open_appstore")); });
        column_->addWidget(hint);
    }
    // Takes up the spare height, so a short bill keeps its card at the top instead of being
    // stretched.
    column_->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    setMinimumWidth(360);
}

void BillPreviewSheet::open(
    QWidget *context, const Bill &bill, bool showLinkedBills, bool editable, UserSession &session)
{
    showSheet(
        context, new BillPreviewSheet(bill, showLinkedBills, editable, session, nullptr, nullptr));
}

// Rows are first collected as arguments and turned into widgets in the loop at the end. To add a
// row, call addRow at the place where it should appear; corners and dividers then work out by
// themselves.
QWidget *BillPreviewSheet::buildCard()
{
    const S &s = S::current();
    auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Rows are built at the end, when the first and the last are known (their corners follow
    // the card's). A row without tap shows its value without the arrow.
    std::vector<LongTrailingArgs> pending;
    const auto addRow = [&pending](LongTrailingArgs args) {
        if (!args.onTap && args.trailingWidgets.isEmpty())
            args.trailingWidgets = { previewLabel(args.trailingText, bodyMedium) };
        pending.push_back(std::move(args));
    };

    // Amount.
    const BillMoneyItems money = BillDataHelper::getDisplayMoney(bill_, true);
    auto *amount = new QWidget;
    auto *amountColumn = new QVBoxLayout(amount);
    amountColumn->setContentsMargins(0, 0, 0, 0);
    amountColumn->setSpacing(2);
    // The style function runs again at theme changes, so it holds a plain copy of the type and
    // refers neither to the sheet nor to its bill.
    const int type = bill_.type;
    amountColumn->addWidget(previewLabel(money.totalMoneyStr, [type] {
        TextStyle total = AppTheme::current().bodyLarge;
        total.pixelSize = 16;
        total.weight = QFont::Bold;
        total.color = getBillColor(type, AppTheme::isDark());
        return total;
    }));
    // Currency, sub-items and flag each add a line under the total only when they have text, so a
    // plain bill shows the total alone.
    if (!money.currencyStr.isEmpty())
        amountColumn->addWidget(previewLabel(money.currencyStr, bodySmall));
    if (!money.subItems.isEmpty()) {
        QLabel *info = previewLabel(money.subItems.join(QStringLiteral(", ")), bodySmall);
        info->setWordWrap(true);
        amountColumn->addWidget(info);
    }
    const QString flag = BillPreview::flagLabel(bill_);
    if (!flag.isEmpty())
        amountColumn->addWidget(previewLabel(flag, bodySmall));
    addRow({ .title = BillPreview::amountLabel(bill_), .trailingWidgets = { amount } });

    // Kind or category.
    const QString title = RecordTexts::billTitle(bill_);
    // There are three outcomes: without a category the row shows the kind and has no tap, with one
    // it opens the category's statistics, and a reimbursement record that has a category gets no
    // row at all.
    if (!bill_.category) {
        addRow({ .title = s.str_type(), .trailingText = title });
    } else if (bill_.type != Bill::kTypeBaoxiaoRecord) {
        // The category is copied into the tap handler, which therefore needs nothing from the
        // sheet when it runs.
        const Category category = *std::as_const(bill_).category;
        addRow({ .onTap =
                     [category] {
                         const CategoryFilter filter = CategoryFilter::newSingle(category);
                         openPage(SingleStatArgs { .filterKey = filter.getKey(),
                             .filterValue = filter.getValue(),
                             .category = QString::fromStdString(category.toJson().dump()) });
                     },
            .title = s.category(),
            .trailingText = title });
    }
    // Owner.
    if (!bill_.userName.isEmpty()) {
        // As with the category, the handler keeps its own copy, here of the whole bill, because it
        // needs the book and user ids as well as the name.
        const Bill bill = bill_;
        addRow({ .onTap =
                     [bill] {
                         openPage(SingleStatArgs { .filterKey = QStringLiteral("member"),
                             .title = bill.userName,
                             .bookId = bill.bookId,
                             .userId = bill.userid,
                             .userName = bill.userName });
                     },
            .title = s.bill_owner(),
            .trailingText = bill_.userName });
    }
    // Source.
    int segment = 0;
    // sourceText also fills in `segment`, which becomes the index of the tab that the row opens.
    // The call must come before the handler is made, since the handler copies the value.
    const QString source = BillPreview::sourceText(bill_, session_.signedIn(), &segment);
    if (!source.isEmpty()) {
        addRow({ .onTap = [segment] { openPage(RepeatTaskTabPageArgs { .index = segment }); },
            .title = s.bill_source_short(),
            .trailingText = source });
    }
    // Account and time; the account row opens something only when the bill names an account
    // of the signed-in user's (no arrow otherwise).
    std::function<void()> openAccountsTap;
    // The lookup here only decides whether the row can be tapped. openAccounts looks the accounts
    // up again, so a tap works with the accounts as they are at that moment.
    if (!BillPreview::findAccounts(db_, bill_, session_.userId()).isEmpty())
        openAccountsTap = [this] { openAccounts(); };
    addRow({ .onTap = std::move(openAccountsTap),
        .title = BillPreview::accountLabel(bill_),
        .trailingText
        = bill_.descinfo.isEmpty() ? s.common_none() : RecordTexts::accountText(bill_.descinfo) });
    addRow({ .title = bill_.type == Bill::kTypeBaoxiaoRecord ? s.baoxiao_time() : s.time(),
        .trailingText = time2DateTimeNoSecond(bill_.time) });
    // Tags.
    if (bill_.tagList && !bill_.tagList->isEmpty()) {
        auto *tags = new QWidget;
        auto *flow = new FlowLayout(tags, 8, 8);
        for (const Tag &tag : *bill_.tagList) {
            flow->addWidget(
                new TagWidget(tag, TagWidgetSize::Medium, TagWidgetStyle::Tinted, [tag] {
                    openPage(SingleStatArgs { .filterKey = QStringLiteral("tags"),
                        .filterValue = tag.id,
                        .title = tag.name });
                }));
        }
        addRow({ .title = s.tag(), .trailingWidgets = { tags } });
    }
    // Images: a strip of thumbnails; a tap opens the preview over all of them.
    if (bill_.hasImages()) {
        // The click handlers each keep this list, so the preview covers the images the card was
        // built with.
        const QStringList images = *bill_.images;
        auto *thumbs = new QWidget;
        auto *line = new QHBoxLayout(thumbs);
        line->setContentsMargins(0, 0, 0, 0);
        // A window less than 500 wide gets thumbnails of 48 with gaps of 4, a wider one 64 with
        // gaps of 6. The size is chosen once, while the card is built, and a later resize does not
        // change it.
        const int size = windowSizeOf(this).width() < 500 ? 48 : 64;
        line->setSpacing(size == 48 ? 4 : 6);
        // The stretch comes before the thumbnails and pushes a short row to the right, where the
        // other rows have their values.
        line->addStretch(1);
        for (int i = 0; i < images.size(); ++i) {
            auto *thumb = new QPushButton;
            guardOwnDoubleClicks(thumb);
            thumb->setFlat(true);
            thumb->setFixedSize(size, size);
            thumb->setIconSize(QSize(size, size));
            thumb->setCursor(Qt::PointingHandCursor);
            styleThumb(thumb, size);
            // Remembered so that applyTheme can restyle the thumbnails; the buttons themselves
            // belong to the row.
            thumbs_ << thumb;
            // The second argument is true for the thumbnail here and false for the preview below.
            // Without an address the button keeps its tinted background and no image is requested.
            const QString url = BillImageAddress::imageUrl(images.at(i), true);
            if (!url.isEmpty()) {
                // The request is in device pixels: a thumbnail of 48 on a screen with ratio 1.5
                // asks for 72 by 72.
                const double ratio = devicePixelRatioF();
                // The image can arrive after the sheet has closed. The guarded pointer is null by
                // then, and the callback does nothing.
                QPointer<QPushButton> target(thumb);
                NetworkImageCache::instance().request(url,
                    QSize(qRound(size * ratio), qRound(size * ratio)), thumb,
                    [target, size](const QImage &image) {
                        // A null image leaves the tinted background in place.
                        if (target && !image.isNull())
                            target->setIcon(QPixmap::fromImage(image.scaled(size, size,
                                Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
                    });
            }
            // Keys without an address are left out of the preview, so the start index is held
            // within what remains: with three images of which the last has no address, a tap on
            // the last one (i = 2) starts at 1. If nothing remains, no preview opens.
            connect(thumb, &QPushButton::clicked, this, [this, images, i] {
                QList<FileItemPtr> items;
                for (const QString &key : images) {
                    const QString full = BillImageAddress::imageUrl(key, false);
                    if (!full.isEmpty())
                        items << FileItem::forUrl(full);
                }
                if (!items.isEmpty())
                    ImagePreviewPage::open(this, items, qMin(i, int(items.size()) - 1));
            });
            line->addWidget(thumb);
        }
        // The fade depends on the number of images and not on measured widths. At size 48 five
        // thumbnails take 5 * 48 + 4 * 4 = 256, and a sixth brings that to 308.
        auto *strip = new ImageStrip(thumbs, size, images.size() > 5);
        // The strip owns the fade; this pointer is only for the accessor and is null when there
        // are five images or fewer.
        imageFade_ = strip->fade();
        addRow({ .title = s.image(), .trailingWidgets = { strip } });
    }
    // Remark.
    if (!bill_.remark.isEmpty()) {
        // The handler takes a copy of the remark and asks for the message text only when tapped,
        // so it depends on neither bill_ nor the local `s`.
        const QString remark = bill_.remark;
        QLabel *text = previewLabel(remark, bodyMedium);
        text->setWordWrap(true);
        addRow({ .onTap = [remark] { copyToClipboard(remark, S::current().remark_has_copied()); },
            .title = s.remark(),
            .trailingWidgets = { text } });
    }
    // The amount, account and time rows are added for every bill, so the first and the last row
    // are never the same one. With three rows, row 0 gets the top corners and a divider, row 1 a
    // divider only, and row 2 the bottom corners.
    for (size_t i = 0; i < pending.size(); ++i) {
        LongTrailingArgs &args = pending[i];
        CornerRadii radii;
        if (i == 0)
            radii.topLeft = radii.topRight = 12;
        if (i + 1 == pending.size())
            radii.bottomLeft = radii.bottomRight = 12;
        else
            args.showDivider = true;
        args.shape = radii;
        // The arguments are moved out here, so the shape and divider must be set before this line.
        rows->addWidget(new ListTileWithLongTrailing(std::move(args)));
    }
    return card;
}

// Adds a heading and a card whose list, message and indicator share one place. Nothing is read
// here: loadLinkedBills fills the widgets later and decides which of them show.
void BillPreviewSheet::buildLinkedSections(QVBoxLayout *column)
{
    const S &s = S::current();
    // A refund or a reimbursement record points back to a single source bill; other types list the
    // bills that hang on them. loadLinkedBills makes the same distinction, and the two must stay
    // in step.
    const bool isSubBill
        = bill_.type == Bill::kTypeRefund || bill_.type == Bill::kTypeBaoxiaoRecord;
    const QString linkedTitle = BillPreview::linkedTitle(bill_);
    // A bill that is not a sub-bill and has no linked title gets no section, which leaves linked_
    // null.
    if (!isSubBill && linkedTitle.isEmpty())
        return;
    column->addWidget(previewLabel(
        isSubBill ? s.source_bill() : linkedTitle,
        [] {
            TextStyle section = AppTheme::current().titleLarge;
            section.pixelSize = 18;
            section.weight = QFont::DemiBold;
            return section;
        },
        Qt::AlignLeft));
    auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(0, 0, 0, 0);
    // Expenses that hasBaoxiaoedOld() picks out get a link above the list that opens the
    // reimbursement management page.
    if (!isSubBill && bill_.type == Bill::kTypeBaoxiao && bill_.hasBaoxiaoedOld()) {
        auto *upgrade = previewLabel(QStringLiteral("<a href=\"#\">")
                + s.baoxiao_record_upgrade_tips() + QStringLiteral("</a>"),
            bodyMedium, Qt::AlignHCenter);
        upgrade->setTextFormat(Qt::RichText);
        upgrade->setWordWrap(true);
        upgrade->setContentsMargins(12, 12, 12, 12);
        connect(upgrade, &QLabel::linkActivated, this,
            [] { openPage(BxManagePageArgs { .index = 0 }); });
        inside->addWidget(upgrade);
    }
    BillListViewOptions options;
    options.canClick = true;
    options.withDivider = false;
    options.withPrefixDot = false;
    options.row.showDate = true;
    // The source bill is shown with its full date, the linked bills of an expense without.
    options.row.fullDate = isSubBill;
    linked_ = new BillListView(session_, options, nullptr);
    linked_->setShrinkWrap(true);
    // The second sheet is opened without a linked section, so following links stops after one step
    // instead of going back and forth between a refund and its source. It reads from the same
    // database as this one.
    linked_->setOnBillClicked([this](const Bill &bill) {
        showSheet(this, new BillPreviewSheet(bill, false, true, session_, db_, nullptr));
    });
    inside->addWidget(linked_);
    // The message starts empty and hidden; loadLinkedBills shows it only if it has put a text in.
    linkedMessage_ = previewLabel(QString(), bodyMedium, Qt::AlignHCenter);
    linkedMessage_->setWordWrap(true);
    linkedMessage_->setContentsMargins(12, 16, 12, 16);
    linkedMessage_->hide();
    inside->addWidget(linkedMessage_);
    // Hidden until rows are known, so that only the indicator is seen while waiting.
    linked_->hide();
    linkedLoading_ = new ActivityIndicator(8);
    auto *loadingRow = new QHBoxLayout;
    loadingRow->setContentsMargins(0, 16, 0, 16);
    loadingRow->addWidget(linkedLoading_, 0, Qt::AlignCenter);
    inside->addLayout(loadingRow);
    column->addWidget(card);
}

// The labels follow the theme through bindTextStyle, but the thumbnails carry a fixed style sheet
// and are restyled here. Their fixed width is the size they were built with, so each keeps its
// corner radius.
void BillPreviewSheet::applyTheme()
{
    for (QPushButton *thumb : std::as_const(thumbs_))
        styleThumb(thumb, thumb->width());
}

void BillPreviewSheet::onStart()
{
    // Loads once at most: built_ stops a second start from reading again.
    if (!linked_ || built_)
        return;
    // The timer is tied to the sheet, so the queued read is dropped if the sheet is destroyed
    // before it runs.
    built_ = true;
    // The sheet shows first, with the indicator; the reads come after its first frame.
    QTimer::singleShot(0, this, &BillPreviewSheet::loadLinkedBills);
}

// Fills the section created by buildLinkedSections and must not run without it, since linked_ and
// the other two pointers are used unchecked. It ends in one of two ways: rows in the model, or a
// message text where one applies.
void BillPreviewSheet::loadLinkedBills()
{
    const S &s = S::current();
    const bool isSubBill
        = bill_.type == Bill::kTypeRefund || bill_.type == Bill::kTypeBaoxiaoRecord;
    try {
        if (isSubBill) {
            const std::optional<Bill> source = BillPreview::loadSourceBill(db_, bill_);
            if (source)
                linked_->billModel()->setBills({ *source });
            else
                linkedMessage_->setText(s.source_bill_not_found());
        } else {
            // An empty result sets no message here, unlike a source bill that is not found.
            linked_->billModel()->setBills(BillPreview::loadLinkedBills(db_, bill_));
        }
    } catch (const std::exception &e) {
        // A failed read is reported and shown as a message in the section; the rest of the sheet
        // stays usable. Clearing the model makes sure that the row count below is zero.
        HandledErrors::report(QStringLiteral("BillPreviewSheet: ") + QString::fromUtf8(e.what()));
        linked_->billModel()->clear();
        linkedMessage_->setText(isSubBill ? s.source_bill_not_found() : s.bind_bills_not_found());
    }
    // What shows is worked out from the results, so these lines must follow both the success and
    // the failure path: the message if it has text, the list if it has rows.
    linkedLoading_->hide();
    linkedMessage_->setVisible(!linkedMessage_->text().isEmpty());
    linked_->setVisible(linked_->billModel()->rowCount() > 0);
}

// Closes the sheet when closesOnDelete finds that the deleted bill concerns this one, wherever the
// deletion was started.
BaseState::EventMap BillPreviewSheet::initEventBus()
{
    return { BillEvents::onDeleted([this](const Bill &deleted) {
        if (BillPreview::closesOnDelete(bill_, deleted))
            closePage();
    }) };
}

void BillPreviewSheet::openAccounts()
{
    const QString user = session_.userId();
    const QList<Asset> accounts = BillPreview::findAccounts(db_, bill_, user);
    // The accounts may have gone since the row was built, in which case the tap does nothing.
    if (accounts.isEmpty())
        return;
    if (accounts.size() == 1) {
        openPage(AssetDetailPageArgs { .id = accounts.first().assetId });
        return;
    }
    QStringList names;
    QStringList icons;
    // The loan subtype is tested first, so an asset that matches both tests gets the loan icon.
    // Assets matching neither keep their own icon. Names, icons and ids are filled in the same
    // order, because the chosen index is used to look up the id.
    for (const Asset &asset : accounts) {
        names << asset.name;
        QString icon = asset.icon;
        if (asset.stype == Asset::kSubTypeLoan)
            icon = ServerHostConfig::getResUrl(QStringLiteral("ic_asset_loan.svg"));
        else if (asset.type == Asset::kTypeDebtLoan)
            icon = ServerHostConfig::getResUrl(QStringLiteral("ic_asset_debt.svg"));
        icons << icon;
    }
    // The ids are copied out because the choice is made after this method has returned and
    // `accounts` is gone.
    const QList<qint64> ids = [&accounts] {
        QList<qint64> out;
        for (const Asset &a : accounts)
            out << a.assetId;
        return out;
    }();
    // The callback must close a sheet that is created only after the callback has been handed
    // over. Both share this holder, which is filled once the sheet exists and turns null if the
    // sheet is destroyed.
    auto holder = std::make_shared<QPointer<QWidget>>();
    SimpleOptionListArgs args;
    // The choice sheet closes first, then the account page opens. An index outside the list closes
    // the sheet and opens nothing.
    args.onSelected = [holder, ids](int index, const QString &) {
        if (*holder)
            closeRoute(*holder);
        if (index >= 0 && index < ids.size())
            openPage(AssetDetailPageArgs { .id = ids.at(index) });
    };
    args.iconUrls = icons;
    args.iconSize = 24;
    args.title = S::current().goto_asset_details();
    auto *sheet = new SimpleOptionListSheet(names, std::move(args));
    *holder = sheet;
    showSheet(this, sheet);
}

// A refusal is shown while the sheet stays open; otherwise the sheet closes and the copy begins.
void BillPreviewSheet::onCopy()
{
    const QString refusal = BillActions::copyRefusal(bill_, session_.userId());
    if (!refusal.isEmpty()) {
        toast(refusal);
        return;
    }
    // Bill and session are taken into locals before closePage, because members must not be relied
    // on once the sheet is closing. The null context is there for the same reason: this widget is
    // no longer a place to open something over.
    const Bill bill = bill_;
    UserSession &session = session_;
    closePage();
    BillActionHandler::onCopyBill(nullptr, bill, session);
}

// Follows the order of onCopy, without a refusal check: take the locals, close, then hand over.
void BillPreviewSheet::onRefund()
{
    const Bill bill = bill_;
    UserSession &session = session_;
    closePage();
    BillActionHandler::onRefundBill(nullptr, bill, session);
}

// The editor opens after the sheet has closed, again from locals and without this sheet as
// context.
void BillPreviewSheet::onEdit()
{
    const Bill bill = bill_;
    UserSession &session = session_;
    closePage();
    BillActionHandler::onEditBill(nullptr, bill, session);
}

// Unlike the other actions this one keeps the sheet open, as the context of the handler, and
// closes it from the callback. By then the delete event may already have closed and destroyed it,
// hence the guarded pointer.
void BillPreviewSheet::onDelete()
{
    QPointer<BillPreviewSheet> self(this);
    // An environment set through setDeleteEnv is copied, so it is still there for another press
    // after a cancelled one.
    BillDeleteEnv env = deleteEnv_ ? *deleteEnv_ : BillDeleteEnv::of(session_);
    if (!env.db)
        env.db = db_; // the database the sheet shows (null: the application's)
    BillActionHandler::onDeleteBill(
        this, bill_,
        [self] {
            if (self)
                self->closePage();
        },
        session_, std::move(env));
}

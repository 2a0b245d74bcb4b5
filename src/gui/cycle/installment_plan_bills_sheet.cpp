/*
 * Computes the bills of an installment plan from the plan alone and paints them as rows under a
 * header of totals. The base list sheet asks for the header, the items and each row through the
 * overrides here; the refresh hooks answer that the server is not needed, so the generated list is
 * final. A row is prepared once as texts plus a paint function, which measures the fonts and
 * places everything each time it draws. The card's currency sign is looked up once, at
 * construction, and shared by all rows.
 */
#include "gui/cycle/installment_plan_bills_sheet.h"

#include "base/bill/bill_row_content.h"
#include "base/cycle/installment_card.h"
#include "base/cycle/installment_utils.h"
#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 72;
constexpr int kCircle = 24;

// An amount over its label, centred in its third of the header.
QWidget *amountColumn(const QString &amount, const QString &label, QList<QLabel *> &labels)
{
    // The value label is also appended to `labels`, so the order of the calls decides the order of
    // amountLabels(): principal, interest, total.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *value = new ThemedLabel(amount, [] {
        TextStyle style = AppTheme::current().titleLarge;
        style.weight = QFont::Bold;
        return style;
    });
    value->setAlignment(Qt::AlignCenter);
    value->setObjectName(u"amount"_s);
    auto *caption = new ThemedLabel(label, [] { return AppTheme::current().bodySmall; });
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(value);
    column->addWidget(caption);
    labels << value;
    return box;
}

QString elided(const QFont &font, const QString &text, int width)
{
    // A narrow row can make the computed width negative; it is raised to 0 before the text is cut.
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(width, 0));
}

} // namespace

// cardSign_ is computed from the member plan_, not from the parameter, which has been moved from
// by then. This relies on plan_ being declared before cardSign_ in the class, as members are
// initialised in that order.
InstallmentPlanBillsSheet::InstallmentPlanBillsSheet(
    Installment plan, Database *db, QWidget *parent)
    // A title is needed for the title area, which the header replaces; it never shows.
    : AbsListSheet<Bill>({ .title = S::current().installment_plan() }, std::nullopt, parent)
    , plan_(std::move(plan))
    , cardSign_(installmentCardSign(plan_, db))
{
    setObjectName(u"InstallmentPlanBillsSheet"_s);
}

InstallmentPlanBillsSheet *InstallmentPlanBillsSheet::show(
    QWidget *context, const Installment &plan, Database *db)
{
    auto *sheet = new InstallmentPlanBillsSheet(plan, db);
    showSheet(context, sheet, { .isFullHeight = true });
    return sheet;
}

// Both parameters are ignored: the header takes its texts from the translations and its amounts
// from plan_. It fills limitTip_ and amounts_ on the way, which is why they are empty before this
// call.
QWidget *InstallmentPlanBillsSheet::buildTitle(const QString &, const QString &)
{
    const S &s = S::current();
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);
    auto *title = new ThemedLabel(s.installment_plan(), [] {
        TextStyle style = AppTheme::current().titleLarge;
        style.pixelSize = 18;
        style.weight = QFont::DemiBold;
        return style;
    });
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // Only a plan longer than the limit gets the tip: with a limit of 120, a plan of 120 periods
    // has none and one of 121 does. A missing count is taken as 0, and limitTip_ then stays null.
    if (plan_.totalCount.value_or(0) > kInstallmentPreviewLimit) {
        limitTip_ = new ThemedLabel(
            s.installment_plan_max_tips(), [] { return AppTheme::current().bodySmall; });
        limitTip_->setAlignment(Qt::AlignCenter);
        column->addWidget(limitTip_);
    }
    column->addSpacing(12);
    column->addWidget(new DividerLine(1));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(
        amountColumn(formatMoney(plan_.totalMoney), s.installment_total_money(), amounts_), 1);
    row->addWidget(
        amountColumn(formatMoney(plan_.totalFee), s.installment_total_fee(), amounts_), 1);
    // The total is added up here from principal and interest: 1200 and 60 show as 1260.
    row->addWidget(amountColumn(formatMoney(plan_.totalMoney + plan_.totalFee),
                       s.installment_total_pay(), amounts_),
        1);
    column->addLayout(row);
    column->addWidget(new DividerLine(0.5));
    return header;
}

InstallmentPlanBillsSheet::List InstallmentPlanBillsSheet::loadFromDB()
{
    return generatePlanBills(plan_);
}

bool InstallmentPlanBillsSheet::needRefresh(const List &)
{
    // The generated bills are complete, whatever the list holds, so no refresh is ever asked for.
    return false;
}

QCoro::Task<InstallmentPlanBillsSheet::List> InstallmentPlanBillsSheet::loadFromAPI()
{
    // An empty optional, not an empty list: there is no server result to show. The co_return is
    // also what makes this function a coroutine.
    co_return std::nullopt;
}

ListSheetRow InstallmentPlanBillsSheet::buildItem(const Bill &item, int index) const
{
    // A bill whose time equals the current second counts as past, as the comparison is strict. The
    // answer is fixed when the row is built, not when it is painted.
    return buildPlanBillRow(item, index, Clock::nowSeconds() < item.time, cardSign_);
}

ListSheetRow InstallmentPlanBillsSheet::buildPlanBillRow(
    const Bill &bill, int index, bool future, const QString &cardSign)
{
    const BillRowContent content = buildBillRowContent(bill);
    QString dateLine = time2Date(bill.time);
    if (!bill.remark.isEmpty())
        dateLine += u' ' + bill.remark;
    QStringList tagNames;
    for (const Tag &tag : bill.tagList.value_or(QList<Tag>()))
        tagNames << u'#' + tag.name;
    const QString tags = tagNames.join(u"  "_s);
    // The preview bills carry no currency record: their amounts are the card's.
    const QString money = formatMoney(bill.money, content.displayType, cardSign);
    const QString desc = bill.descinfo;
    const int type = content.displayType;
    // `index` counts from 0, the shown periods from 1.
    const QString number = QString::number(index + 1);
    const QString title = content.title;

    ListSheetRow row;
    // 64 pixels without tags and 80 with them, to make room for the third line at the left.
    // Whether there are tags must be decided the same way here and in the painting below.
    row.height = tags.isEmpty() ? kRowHeight - 8 : kRowHeight + 8;
    row.title = title;
    row.subtitle = dateLine;
    row.trailingText = money;
    // Captures by value, since the function is kept in the row and runs after the locals and
    // `bill` are gone. The theme is read inside instead, so each repaint uses the current colours
    // and fonts.
    row.paint = [=](QPainter *p, const QRect &rect, const ListRowPaintState &) {
        const ThemeData &theme = AppTheme::current();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect inner = rect.adjusted(16, 8, -16, -8);
        // The period number.
        const QRectF circle(inner.left(), rect.center().y() - kCircle / 2.0, kCircle, kCircle);
        p->setPen(Qt::NoPen);
        p->setBrush(future ? theme.colorScheme.secondary : theme.hintColor);
        p->drawEllipse(circle);
        TextStyle numberStyle = theme.bodySmall;
        numberStyle.weight = QFont::DemiBold;
        p->setFont(numberStyle.font());
        p->setPen(Qt::white);
        p->drawText(circle, Qt::AlignCenter, number);

        // The amount and the split at the right.
        TextStyle moneyStyle = theme.titleLarge;
        moneyStyle.pixelSize = 16;
        moneyStyle.weight = QFont::DemiBold;
        const QFont moneyFont = moneyStyle.font();
        const QFont smallFont = theme.bodySmall.font();
        // The split is what the row explains: it takes what it needs, leaving the title and
        // date at least 96.
        // Advances are rounded to whole pixels: 2 more keep a text that fits from being cut.
        const int rightWidth = std::min(std::max(QFontMetrics(moneyFont).horizontalAdvance(money),
                                            QFontMetrics(smallFont).horizontalAdvance(desc))
                + 2,
            inner.width() - kCircle - 12 - 96 - 12);
        // For a row 400 wide, `inner` is 368 and the right part may take at most 368 - 24 - 12 -
        // 96 - 12 = 224. Texts that need 152 get 152; a split that needs 300 gets 224 and is
        // elided below.
        const QRect right(inner.right() - rightWidth, inner.top(), rightWidth, inner.height());
        const int lines = desc.isEmpty() ? 1 : 2;
        const int moneyHeight = QFontMetrics(moneyFont).height();
        const int smallHeight = QFontMetrics(smallFont).height();
        // Centres the block of one or two lines on the row. With heights of 20 and 14, an amount
        // alone starts 10 above the centre; with a split the block is 20 + 14 + 2 = 36 high and
        // starts 18 above it.
        int y = rect.center().y() - (moneyHeight + (lines - 1) * (smallHeight + 2)) / 2;
        p->setFont(moneyFont);
        p->setPen(getBillColor(type, AppTheme::isDark()));
        p->drawText(QRect(right.left(), y, right.width(), moneyHeight),
            Qt::AlignRight | Qt::AlignVCenter, money);
        if (!desc.isEmpty()) {
            p->setFont(smallFont);
            p->setPen(theme.hintColor);
            p->drawText(QRect(right.left(), y + moneyHeight + 2, right.width(), smallHeight),
                Qt::AlignRight | Qt::AlignVCenter, elided(smallFont, desc, right.width()));
        }

        // Title, date and remark, tags at the left.
        const int left = int(circle.right()) + 12;
        // What remains between the circle and the right part, with a gap of 12 on both sides. The
        // title, date and tags are all cut to it, so they cannot run into the amount.
        const int width = right.left() - 12 - left;
        const QFont titleFont = theme.bodyMedium.font();
        const int titleHeight = QFontMetrics(titleFont).height();
        const int leftLines = tags.isEmpty() ? 2 : 3;
        // The same centring for two or three lines: with heights of 18 and 14 the block is 34 high
        // without tags and 50 with them. From here `y` moves down line by line, so the drawing
        // order below matters.
        y = rect.center().y() - (titleHeight + (leftLines - 1) * (smallHeight + 2)) / 2;
        p->setFont(titleFont);
        p->setPen(theme.textMain);
        p->drawText(QRect(left, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
            elided(titleFont, title, width));
        y += titleHeight + 2;
        p->setFont(smallFont);
        p->setPen(theme.hintColor);
        p->drawText(QRect(left, y, width, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
            elided(smallFont, dateLine, width));
        if (!tags.isEmpty()) {
            y += smallHeight + 2;
            p->setPen(theme.colorScheme.secondary);
            p->drawText(QRect(left, y, width, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                elided(smallFont, tags, width));
        }
        // Pairs with the save above, so the pen, brush, font and antialiasing set here do not
        // carry over into what is painted next.
        p->restore();
    };
    return row;
}

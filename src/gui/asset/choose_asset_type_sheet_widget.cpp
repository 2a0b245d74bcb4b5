/*
 * Offers account types as cards of tappable cells and, for types to which
 * `AssetTypePicker::bankKindFor` gives a kind, a second sheet with a searchable list of banks. A
 * tap on a type goes through `chooseType` to `answer`, directly or by way of the bank sheet opened
 * on top, and `answer` closes the type sheet before it calls back. `startAddAccount` wraps this
 * flow and turns the answer into the arguments of the account page. The bank sheet holds the
 * loaded list apart from the search results, so a load that ends during a search does not replace
 * what is shown.
 */
#include "gui/asset/choose_asset_type_sheet_widget.h"

#include "base/asset/asset_page_args.h"
#include "base/asset/asset_type_picker_loader.h"
#include "base/book/user_session.h"
#include "base/cycle/cycle_page_args.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/links/page_registry.h"
#include "base/records/asset.h"
#include "gui/asset/asset_icon_widget.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/kit/tappable.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A transparent box that runs `onTap` on a click, shaded under the pointer.
class TypeTapBox : public LeftClickTappable<QWidget>
{
public:
    explicit TypeTapBox(std::function<void()> onTap)
        : LeftClickTappable(std::move(onTap))
    {
        setAttribute(Qt::WA_Hover);
    }

protected:
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void paintEvent(QPaintEvent *) override
    {
        // Away from the pointer nothing is painted and the card behind shows through, hence the
        // repaints asked for on enter and leave.
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor shade = AppTheme::current().hintColor;
        shade.setAlphaF(0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
    }
};

QLabel *typeLabel(const QString &text, TextStyleFn style)
{
    auto *label = new ThemedLabel(text, std::move(style));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Tries the text as it stands, then with a "#" in front, then falls back to a fixed blue. So
// "#FF0000" and " FF0000 " both give red, the second by way of the added sign, while an empty text
// skips the second try and gets the blue.
QColor typeTint(const AssetType &type)
{
    QColor tint = QColor::fromString(type.c.trimmed());
    if (!tint.isValid() && !type.c.trimmed().isEmpty())
        tint = QColor::fromString(QStringLiteral("#") + type.c.trimmed());
    return tint.isValid() ? tint : QColor(0x37, 0x92, 0xFA);
}

} // namespace

ChooseAssetTypeSheetWidget::ChooseAssetTypeSheetWidget(
    OnAnswer answer, UserSession &session, bool withInstallment, Database *db, QWidget *parent)
    : AbsListSheet<AssetTypeGroup>(
        { .title = S::current().title_choose_asset_type() }, std::nullopt, parent)
    , answer_(std::move(answer))
    , session_(session)
    , withInstallment_(withInstallment)
    , db_(db)
{
    connect(this, &AbsListSheetBase::itemsChanged, this, [this] { rebuildBody(); });
}

ChooseAssetTypeSheetWidget *ChooseAssetTypeSheetWidget::show(
    QWidget *context, OnAnswer answer, UserSession &session, bool withInstallment)
{
    auto *sheet = new ChooseAssetTypeSheetWidget(std::move(answer), session, withInstallment);
    showSheet(context, sheet, sheetOptions());
    return sheet;
}

SheetOptions ChooseAssetTypeSheetWidget::sheetOptions()
{
    return { .backgroundColor = AppTheme::current().canvasColor, .isFullHeight = true };
}

void ChooseAssetTypeSheetWidget::startAddAccount(
    QWidget *context, UserSession &session, bool withInstallment)
{
    show(
        context,
        [](const AssetType &type, const std::optional<Bank> &bank) {
            // A type without a number counts as 0. A kind outside the range from `kTypeMoney` to
            // `kTypeInvest` opens no page, though the sheet has closed by then, since `answer`
            // closes it before calling. The lambda captures nothing and so does not depend on the
            // sheet.
            const int kind = type.type.value_or(0);
            if (kind < Asset::kTypeMoney || kind > Asset::kTypeInvest)
                return;
            SubmitAssetArgs args {
                .type = kind, .stype = type.stype.value_or(0), .name = type.name
            };
            if (bank)
                args.bank = bank->name;
            openPage(args);
        },
        session, withInstallment);
}

QWidget *ChooseAssetTypeSheetWidget::buildListWidget()
{
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"
                       "QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll_;
}

void ChooseAssetTypeSheetWidget::applyTheme()
{
    if (body_)
        rebuildBody();
}

void ChooseAssetTypeSheetWidget::rebuildBody()
{
    // Items may arrive before the list widget is built; there is nowhere to put a body then.
    if (!scroll_)
        return;
    constexpr int kColumns = 5;
    body_ = new QWidget;
    auto *column = new QVBoxLayout(body_);
    column->setContentsMargins(12, 12, 12, 16);
    column->setSpacing(12);
    if (withInstallment_) {
        auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
        auto *line = new QHBoxLayout(card);
        line->setContentsMargins(0, 0, 0, 0);
        // This row goes straight to its page and passes through neither `chooseType` nor `answer`.
        auto *row = new TypeTapBox([] { openPage(InstallmentSubmitPageArgs {}); });
        row->setObjectName(QStringLiteral("installmentRow"));
        auto *rowLine = new QHBoxLayout(row);
        rowLine->setContentsMargins(16, 12, 16, 12);
        auto *icon = new QLabel;
        icon->setPixmap(Icons::icon(Icons::kCalendar, AppTheme::current().colorScheme.secondary)
                            .pixmap(24, 24));
        rowLine->addWidget(icon);
        rowLine->addWidget(typeLabel(S::current().installment_submit_title(),
                               [] { return AppTheme::current().bodyLarge; }),
            1);
        auto *arrow = new QLabel;
        arrow->setPixmap(
            Icons::icon(Icons::kChevronRight, AppTheme::current().hintColor).pixmap(20, 20));
        rowLine->addWidget(arrow);
        line->addWidget(row);
        column->addWidget(card);
    }
    for (const AssetTypeGroup &group : items()) {
        auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
        auto *inner = new QVBoxLayout(card);
        inner->setContentsMargins(12, 12, 12, 8);
        inner->setSpacing(8);
        inner->addWidget(typeLabel(group.name, [] {
            TextStyle style = AppTheme::current().titleMedium;
            style.weight = QFont::Bold;
            return style;
        }));
        auto *grid = new QGridLayout;
        grid->setSpacing(0);
        // A group without a type list is treated as an empty one: its card shows just the name.
        const QList<AssetType> types = group.types.value_or(QList<AssetType> {});
        for (int i = 0; i < types.size(); ++i) {
            const AssetType type = types[i];
            auto *cell = new TypeTapBox([this, type] { chooseType(type); });
            cell->setObjectName(QStringLiteral("type_%1").arg(type.stype.value_or(0)));
            cell->setMinimumHeight(76);
            auto *stack = new QVBoxLayout(cell);
            stack->setContentsMargins(2, 8, 2, 8);
            stack->setSpacing(6);
            // The replacement is for the icon and the label only; `chooseType` gets the type with
            // its name still empty.
            const QString name = type.name.isEmpty() ? QStringLiteral("Error") : type.name;
            stack->addWidget(
                new AssetIconWidget(type.icon, name, typeTint(type), 32, nullptr,
                    AssetIconWidget::typeGlyph(type.type.value_or(0), type.stype.value_or(0))),
                0, Qt::AlignHCenter);
            QLabel *label = typeLabel(name, [] {
                TextStyle style = AppTheme::current().bodySmall;
                style.color = AppTheme::current().bodyMedium.color;
                return style;
            });
            label->setAlignment(Qt::AlignCenter);
            label->setMinimumWidth(1);
            stack->addWidget(label);
            // Cells fill row by row: with 5 columns, i = 12 lands in row 2, column 2.
            grid->addWidget(cell, i / kColumns, i % kColumns);
        }
        for (int c = 0; c < kColumns; ++c)
            grid->setColumnStretch(c, 1);
        inner->addLayout(grid);
        column->addWidget(card);
    }
    column->addStretch(1);
    // `body_` already points to the new widget, so the old one is fetched from the scroll area. It
    // must be taken out before `setWidget`, which would delete it on the spot rather than after
    // the current event.
    if (QWidget *old = scroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    scroll_->setWidget(body_);
}

void ChooseAssetTypeSheetWidget::chooseType(const AssetType &type)
{
    // No kind means that the type needs no bank, and the answer goes out at once. Otherwise this
    // sheet stays open below the bank sheet, so leaving that one without a choice leads back to
    // the types.
    const std::optional<QString> kind = AssetTypePicker::bankKindFor(type);
    if (!kind) {
        answer(type, std::nullopt);
        return;
    }
    // The bank sheet closes itself before it calls back, and this sheet may be gone by then as
    // well. The guarded pointer turns null in that case and the choice is dropped.
    QPointer<ChooseAssetTypeSheetWidget> self(this);
    auto *banks = new ChooseBankSheetWidget(
        *kind,
        [self, type](const Bank &bank) {
            if (self)
                self->answer(type, bank);
        },
        session_, db_);
    showSheet(this, banks, { .isFullHeight = true });
}

void ChooseAssetTypeSheetWidget::answer(const AssetType &type, const std::optional<Bank> &bank)
{
    // Copied to a local because closing the route may end this sheet and its members with it; no
    // member is read after `closeRoute`.
    const OnAnswer answer = answer_;
    closeRoute(this);
    if (answer)
        answer(type, bank);
}

ChooseAssetTypeSheetWidget::List ChooseAssetTypeSheetWidget::loadFromDB()
{
    return AssetTypePicker::loadLocalGroups(db_);
}

bool ChooseAssetTypeSheetWidget::needRefresh(const List &local)
{
    // A missing local result counts as 0 groups, the same as an empty one.
    return AssetTypePicker::typesNeedRefresh(local ? local->size() : 0);
}

QCoro::Task<ChooseAssetTypeSheetWidget::List> ChooseAssetTypeSheetWidget::loadFromAPI()
{
    return AssetTypePicker::loadRemoteGroups(db_, session_.asker());
}

ListSheetRow ChooseAssetTypeSheetWidget::buildItem(const AssetTypeGroup &, int) const
{
    // The groups are widgets of the body; the list model is not shown.
    return {};
}

ChooseBankSheetWidget::ChooseBankSheetWidget(
    QString kind, OnChosen chosen, UserSession &session, Database *db, QWidget *parent)
    : AbsListSheet<Bank>({ .title = S::current().title_choose_asset_icon() }, std::nullopt, parent)
    , kind_(std::move(kind))
    , chosen_(std::move(chosen))
    , session_(session)
    , db_(db)
{ }

QWidget *ChooseBankSheetWidget::buildTitle(const QString &title, const QString &subTitle)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(AbsListSheet<Bank>::buildTitle(title, subTitle));
    // `search_` is still null while the widget is being constructed, so a call made that early is
    // ignored. Typing "ab " after "ab" gives a text that differs from its trimmed form, and no new
    // search runs.
    search_ = new SearchWidgetInList(S::current().common_search(), [this](const QString &text) {
        // A text with spaces at an end starts no search: the last result stays.
        if (search_ && text == search_->field()->text().trimmed())
            search(text);
    });
    search_->field()->setMaxLength(24);
    column->addWidget(search_);
    return box;
}

void ChooseBankSheetWidget::search(const QString &text)
{
    // An emptied field needs no query: the list kept in `fullList_` comes back, including any load
    // that ended during the search.
    if (text.isEmpty()) {
        showingResults_ = false;
        showList(fullList_);
        return;
    }
    const QList<Bank> results = AssetTypePicker::searchBanks(db_, text);
    // Shown only while the field still holds that text.
    if (search_ && search_->field()->text().trimmed() != text)
        return;
    showingResults_ = true;
    showList(results);
}

void ChooseBankSheetWidget::showList(const QList<Bank> &banks)
{
    // Calls the base version directly. The override below would store search results in
    // `fullList_` and, during a search, not show them.
    AbsListSheet<Bank>::onGetData(banks);
}

// A missing list changes nothing. Otherwise the full list is kept in any case but shown only
// outside a search: if 3 results are on show when 200 banks arrive, the 3 stay, and clearing the
// field brings up the 200.
void ChooseBankSheetWidget::onGetData(const List &list)
{
    if (!list)
        return;
    fullList_ = *list;
    if (!showingResults_)
        AbsListSheet<Bank>::onGetData(list);
}

void ChooseBankSheetWidget::startLoad()
{
    refreshStored(AssetTypePicker::bankListSteps(db_, kind_, session_.asker()));
}

ListSheetRow ChooseBankSheetWidget::buildItem(const Bank &bank, int) const
{
    if (isFeedbackRow(bank)) {
        return { .height = 96,
            .paint =
                [](QPainter *painter, const QRect &rect, const ListRowPaintState &) {
                    // The theme is read at paint time, so the row takes the current colours
                    // whenever it is drawn.
                    const ThemeData &theme = AppTheme::current();
                    TextStyle style = theme.bodySmall;
                    style.color = theme.hintColor;
                    QFont font = style.font();
                    font.setUnderline(true);
                    // Font and pen are put back afterwards, so they do not carry over to whatever
                    // the same painter draws next.
                    painter->save();
                    painter->setFont(font);
                    painter->setPen(style.color);
                    // Of the 96 px row the text gets the part from 12 to 48, 36 px high; the rest
                    // stays empty.
                    painter->drawText(rect.adjusted(16, 12, -16, -48),
                        Qt::AlignHCenter | Qt::AlignTop, S::current().search_bank_empty_hint());
                    painter->restore();
                },
            .title = S::current().search_bank_empty_hint() };
    }
    // A bank without an icon address gets the bank glyph instead. The subtitle is `name2`, or
    // `name3` when that is empty.
    return { .dividerTop = true,
        .leadingGlyph = bank.icon.isEmpty() ? Icons::kBank : QString(),
        .leadingColor = AppTheme::current().hintColor,
        .leadingSize = 32,
        .leadingUrl = bank.icon,
        .subtitle = bank.name2.isEmpty() ? bank.name3 : bank.name2,
        .title = bank.name };
}

void ChooseBankSheetWidget::onItemTapped(const Bank &bank, int)
{
    // The feedback row is no bank: it opens its page, and the sheet stays open with nothing
    // chosen.
    if (isFeedbackRow(bank)) {
        GotoHandler::openGoto(
            GotoHandler::buildGotoUrl(kFeedbackUrl, S::current().title_bank_feedback()));
        return;
    }
    const OnChosen chosen = chosen_;
    closeRoute(this);
    if (chosen)
        chosen(bank);
}

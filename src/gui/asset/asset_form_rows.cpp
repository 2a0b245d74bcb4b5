#include "gui/asset/asset_form_rows.h"

#include "base/intl/s.h"
#include "base/records/asset.h"
#include "base/records/book.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/fitting_scroll_area.h"
#include "gui/kit/option_item.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

CardBackground formRowOnCardBg()
{
    CardBackground background;
    background.fill = QBrush(Qt::transparent);
    return background;
}

QWidget *formRowGroup(const QList<QWidget *> &rows)
{
    auto *card = new CardFrame(buildCardBg());
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *row : rows)
        if (row)
            layout->addWidget(row);
    return card;
}

QWidget *formValueTrailing(QLabel *value, bool arrow)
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

void setFormRowValue(QLabel *label, const QString &text, const QString &empty)
{
    label->setText(text.isEmpty() ? empty : text);
    // The label's own style, so that a theme switch or a new polish keeps the colour.
    bindTextStyle(label, [muted = text.isEmpty()] {
        TextStyle style = rowValueStyle();
        style.color = muted ? AppTheme::current().hintColor : AppTheme::current().textSubtitle;
        return style;
    });
}

FormScroll buildFormScroll(QWidget *page, QWidget *bar, const QString &contentName, int spacing)
{
    FormScroll form;
    form.page = new QVBoxLayout(page);
    form.page->setContentsMargins(0, 0, 0, 0);
    form.page->setSpacing(0);
    form.page->addWidget(bar);
    auto *scroll = new FittingScrollArea(page);
    auto *content = new QWidget;
    content->setObjectName(contentName);
    form.column = new QVBoxLayout(content);
    form.column->setContentsMargins(16, 12, 16, 16);
    form.column->setSpacing(spacing);
    scroll->setWidget(content);
    form.page->addWidget(scroll, 1);
    return form;
}

void openFormBookSheet(QWidget *page, UserSession &session, qint64 currentBookId, Database *db,
    std::function<void(const Book &)> onChoose)
{
    auto sheet = std::make_shared<QPointer<QWidget>>();
    ChooseBookArgs args;
    args.title = S::current().title_choose_book();
    args.singleChoice = true;
    args.preselectId = currentBookId;
    args.onChoose = [sheet, onChoose = std::move(onChoose)](const Book &book) {
        // Closing may delete the sheet and with it this call's captures: keep what runs after.
        const auto chosen = onChoose;
        if (*sheet)
            closeRoute(*sheet);
        chosen(book);
    };
    *sheet = new ChooseBookSheet(args, session, db);
    showSheet(page, *sheet);
}

void openFormAccountSheet(QWidget *page, UserSession &session, bool moneyIn,
    std::function<void(const std::optional<Asset> &)> onPick)
{
    auto sheet = std::make_shared<QPointer<QWidget>>();
    auto pick = [sheet, onPick = std::move(onPick)](const std::optional<Asset> &picked) {
        // Closing may delete the sheet and with it this call's captures: keep what runs after.
        const auto picks = onPick;
        const std::optional<Asset> account = picked;
        if (*sheet)
            closeRoute(*sheet);
        picks(account);
    };
    *sheet = ChooseAssetSheetWidget::show(page, std::move(pick), session,
        { .canChooseNull = true,
            .title = moneyIn ? S::current().choose_asset_for_income()
                             : S::current().choose_asset_for_outcome() });
}

bool sameFormAccount(const std::optional<Asset> &a, const std::optional<Asset> &b)
{
    return a.has_value() == b.has_value() && (!a || a->assetId == b->assetId);
}

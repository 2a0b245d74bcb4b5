#include "gui/asset/asset_item_widget.h"

#include "gui/asset/asset_icon_widget.h"
#include "gui/asset/asset_labels.h"

#include "base/asset/credit_row.h"
#include "base/currency/currency_helper.h"
#include "base/intl/s.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/linear_percent_view.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 32;

QLabel *small(const QString &text, const QColor &color = {})
{
    return new ThemedLabel(text, [color] {
        TextStyle style = AppTheme::current().bodySmall;
        if (color.isValid())
            style.color = color;
        return style;
    });
}

} // namespace

AssetItemWidget::AssetItemWidget(const Asset &asset, AssetRowActions actions, QWidget *parent)
    : QWidget(parent)
    , asset_(asset)
    , actions_(std::move(actions))
{
    guardOwnDoubleClicks(this);
    setAttribute(Qt::WA_Hover);
    setCursor(actions_.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A row that opens its account is reached by Tab (an outline, not taken by a click); Return,
    // Enter or Space open it, the menu key its options.
    setFocusPolicy(actions_.onTap ? Qt::TabFocus : Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(AssetIconWidget::of(asset_, kIconSize), 0, Qt::AlignTop);

    const ThemeData &theme = AppTheme::current();
    const QString sign = CurrencyHelper::getAssetSign(&asset_);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *title = new QHBoxLayout;
    auto *name = new ThemedLabel(asset_.name, [] { return AppTheme::current().bodyMedium; });
    name->setTextFormat(Qt::PlainText);
    title->addWidget(name, 1);
    title->addWidget(new ThemedLabel(
        formatMoney(asset_.money, -1, sign), [] { return AppTheme::current().titleMedium; }));
    column->addLayout(title);

    if (asset_.type == Asset::kTypeCredit) {
        const CreditLimitView limit = CreditLimitView::of(asset_);
        const QColor barColor
            = limit.overLimit ? getBillColor(0, isDarkTheme()) : theme.colorScheme.secondary;
        column->addWidget(buildLinearPercentView(limit.ratio, barColor));
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        const CreditPayReminder reminder = CreditPayReminder::of(asset_);
        if (!reminder.text().isEmpty()) {
            line->addWidget(small(
                reminder.text(), reminder.urgent ? getBillColor(0, isDarkTheme()) : QColor()));
        }
        if (limit.limit < 0)
            line->addWidget(small(S::current().asset_credit_no_limit()));
        line->addWidget(buildLabels());
        line->addStretch(1);
        if (limit.available) {
            const Asset *signOf = asset_.creditInfo && asset_.creditInfo->shareAsset
                ? asset_.creditInfo->shareAsset.get()
                : &asset_;
            line->addWidget(
                small(S::current().asset_credit_available() + S::current().common_label_colon()
                    + formatMoney(*limit.available, -1, CurrencyHelper::getAssetSign(signOf))));
        }
        column->addLayout(line);
    } else {
        column->addWidget(buildLabels());
    }
    row->addLayout(column, 1);

    if (actions_.selected) {
        auto *box = new NXCheckBox(*actions_.selected);
        box->setObjectName(QStringLiteral("selectedMark"));
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(box, 0, Qt::AlignVCenter);
    }

    if (actions_.hasMenu()) {
        auto *more = new IconButton(Icons::kMore);
        connect(more, &QAbstractButton::clicked, this,
            [this, more] { openMenu(more->mapToGlobal(QPoint(0, more->height()))); });
        more_ = more;
        more_->setToolTip(S::current().common_more());
        more_->setVisible(false);
        row->addWidget(more_, 0, Qt::AlignVCenter);
    }
}

QWidget *AssetItemWidget::buildLabels()
{
    auto *box = new QWidget;
    auto *labels = new QHBoxLayout(box);
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(0);
    if (asset_.creditInfo && (asset_.creditInfo->shareid || asset_.creditInfo->shareMoney))
        labels->addWidget(new AssetSharedLimitLabel);
    if (actions_.showHideLabel && asset_.status != Asset::kStatusShown)
        labels->addWidget(new AssetHiddenLabel);
    if (asset_.incount != 1)
        labels->addWidget(new AssetNotInCountLabel);
    labels->addStretch(1);
    return box;
}

QStringList AssetItemWidget::menuTexts() const
{
    const S &s = S::current();
    QStringList texts;
    if (!actions_.hasMenu())
        return texts;
    if (actions_.onEdit)
        texts << s.common_edit();
    if (actions_.onDelete)
        texts << s.common_delete();
    if (actions_.onHide)
        texts << (asset_.status == Asset::kStatusShown ? s.asset_hide() : s.asset_cancel_hide());
    if (actions_.onSort)
        texts << s.common_sort();
    return texts;
}

void AssetItemWidget::openMenu(const QPoint &globalPos)
{
    if (!actions_.hasMenu())
        return;
    const QStringList texts = menuTexts();
    QList<std::function<void(const Asset &)>> handlers;
    for (const auto &handler :
        { actions_.onEdit, actions_.onDelete, actions_.onHide, actions_.onSort })
        if (handler)
            handlers << handler;
    // The chosen action runs once the menu is gone, on copies: a list that reloads at once (the
    // hidden accounts page on "Cancel Hide") ends this row, and with it anything it owns. The
    // row may also end while the menu is open (a reload from elsewhere); then nothing runs.
    const QPointer<AssetItemWidget> self(this);
    const QPointer<QMenu> menu = new QMenu(this);
    QList<QAction *> entries;
    for (const QString &text : texts)
        entries << menu->addAction(text);
    QAction *picked = menu->exec(globalPos);
    const qsizetype chosen = picked ? entries.indexOf(picked) : -1;
    delete menu.data();
    if (!self || chosen < 0 || chosen >= handlers.size())
        return;
    const auto handler = handlers[chosen];
    const Asset asset = asset_;
    handler(asset);
}

void AssetItemWidget::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CardBackground bg
        = asset_.isLastInGroup ? buildCardBgRoundBottom() : buildCardBg({ .cornerSize = 0 });
    if (underMouse() && actions_.onTap)
        bg.fill = theme.cardColor.darker(isDarkTheme() ? 80 : 103);
    bg.paint(&painter, rect());
    painter.fillRect(QRectF(16, 0, width() - 16, 0.5), theme.dividerColor);
    if (hasKeyboardFocus(this))
        paintFocusOutline(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 8);
}

void AssetItemWidget::keyPressEvent(QKeyEvent *event)
{
    if (!isPressKey(event) || !actions_.onTap) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    actions_.onTap(asset_); // may open a page or rebuild the list: nothing is touched after
}

void AssetItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && actions_.onTap)
        actions_.onTap(asset_);
}

void AssetItemWidget::contextMenuEvent(QContextMenuEvent *event)
{
    openMenu(event->globalPos());
}

void AssetItemWidget::enterEvent(QEnterEvent *event)
{
    if (more_)
        more_->setVisible(true);
    QWidget::enterEvent(event);
    update();
}

void AssetItemWidget::leaveEvent(QEvent *event)
{
    if (more_)
        more_->setVisible(false);
    QWidget::leaveEvent(event);
    update();
}

/*
 * Draws one account side of a transfer as a clickable row of icon, name and balance over a painted
 * card background. The constructor builds the row with an empty circle and blank labels;
 * setAsset() then fills it, replacing the icon widget and restyling both labels from the current
 * theme. The card keeps no copy of the account, so a changed balance, hint or theme shows only
 * after another setAsset().
 */
#include "gui/bill/editor/transfer_asset_card.h"

#include "base/currency/currency_helper.h"
#include "base/records/asset.h"
#include "base/utils/money/money_text.h"
#include "gui/asset/asset_icon_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kTransferIconSize = 24;

// The empty circle shown while a side has no account.
class TransferEmptyIcon : public QWidget
{
public:
    explicit TransferEmptyIcon(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kTransferIconSize, kTransferIconSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppTheme::current().hintColor, 1));
        // Inset by one pixel so the line is not clipped: in the 24 pixel square the circle is 22
        // wide, and half of the 1 pixel pen falls outside it.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

TransferAssetCard::TransferAssetCard(QWidget *parent)
    : QAbstractButton(parent)
    , layout_(new QHBoxLayout(this))
    , name_(new QLabel(this))
    , money_(new QLabel(this))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    // A Tab stop (not taken by a click), outlined while it holds the keys; Space or Enter open the
    // account picker as a tap does.
    setFocusPolicy(Qt::TabFocus);
    layout_->setContentsMargins(16, 14, 16, 14);
    layout_->setSpacing(12);
    icon_ = new TransferEmptyIcon(this);
    layout_->addWidget(icon_);
    name_->setTextFormat(Qt::PlainText);
    // Ignored lets the layout squeeze the name below its text width, so a long name cannot widen
    // the card; the stretch of 1 gives it whatever the icon and balance leave.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout_->addWidget(name_, 1);
    money_->setTextFormat(Qt::PlainText);
    layout_->addWidget(money_);
    for (QLabel *label : { name_, money_ })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TransferAssetCard::setAsset(const std::optional<Asset> &asset, const QString &emptyName)
{
    const ThemeData &theme = AppTheme::current();
    // Deleting the widget also drops it from the layout, so the replacement goes in at index 0 to
    // stand before the name again.
    delete icon_;
    if (asset)
        icon_ = AssetIconWidget::of(*asset, kTransferIconSize, this);
    else
        icon_ = new TransferEmptyIcon(this);
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout_->insertWidget(0, icon_);
    empty_ = !asset;
    const QString name = asset ? asset->name : emptyName;
    name_->setToolTip(name);
    money_->setText(asset ? formatMoney(
                        asset->getMoneyWithInstalment(), -1, CurrencyHelper::getAssetSign(&*asset))
                          : formatMoney(0.0));
    TextStyle nameStyle = theme.bodyLarge;
    TextStyle moneyStyle = theme.bodyLarge;
    moneyStyle.weight = QFont::Bold;
    if (empty_) {
        nameStyle.color = theme.hintColor;
        moneyStyle.color = theme.hintColor;
    }
    styleText(name_, nameStyle);
    styleText(money_, moneyStyle);
    name_->setText(name);
    // The button has no text of its own to announce. The balance is read back from its label, so
    // this must follow money_->setText().
    setAccessibleName(name + QLatin1Char(' ') + money_->text());
}

QString TransferAssetCard::nameText() const
{
    return name_->text();
}

QString TransferAssetCard::moneyText() const
{
    return money_->text();
}

QSize TransferAssetCard::sizeHint() const
{
    return { 320, 60 };
}

void TransferAssetCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    CardBgOptions bg;
    if (isDown())
        bg.bgColor = AppTheme::current().selectionBackground;
    buildCardBg(bg).paint(&p, QRectF(rect()));
    if (hasKeyboardFocus(this))
        paintFocusOutline(p, QRectF(rect()).adjusted(1, 1, -1, -1), 8);
}

#include "gui/asset/asset_icon_widget.h"

#include "gui/kit/decoration.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QPainter>
#include <QPointer>

namespace {

// One calm colour per kind of account, for the stand-in disc.
QColor kindTint(int type)
{
    switch (type) {
    case Asset::kTypeMoney:
        return QColor(0x2E, 0x9D, 0x6A);
    case Asset::kTypeCredit:
        return QColor(0x37, 0x92, 0xFA);
    case Asset::kTypeRecharge:
        return QColor(0xF5, 0x9E, 0x0B);
    case Asset::kTypeInvest:
        return QColor(0x8B, 0x5C, 0xF6);
    case Asset::kTypeDebtLoan:
        return QColor(0xE1, 0x5B, 0x64);
    default:
        return QColor(0x78, 0x86, 0x9A);
    }
}

} // namespace

AssetIconWidget::AssetIconWidget(const QString &address, const QString &name, const QColor &tint,
    int size, QWidget *parent, const QString &glyph)
    : QWidget(parent)
    , address_(address)
    , name_(name.trimmed())
    , glyph_(glyph)
    , tint_(tint)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (address_.trimmed().isEmpty())
        return;
    const double dpr = std::max(1.0, devicePixelRatioOf(this));
    QPointer<AssetIconWidget> self(this);
    NetworkImageCache::instance().request(
        address_, QSize(size, size) * dpr, this, [self](const QImage &image) {
            if (self) {
                self->image_ = image;
                self->update();
            }
        });
}

AssetIconWidget *AssetIconWidget::of(const Asset &asset, int size, QWidget *parent)
{
    return new AssetIconWidget(
        asset.icon, asset.name, tintOf(asset), size, parent, typeGlyph(asset.type, asset.stype));
}

QString AssetIconWidget::typeGlyph(int type, int stype)
{
    switch (type) {
    case Asset::kTypeMoney:
        return stype == Asset::kSubTypeBank || stype == Asset::kSubTypeBank2 ? Icons::kBank
                                                                             : Icons::kFunds;
    case Asset::kTypeCredit:
        return Icons::kCreditCard;
    case Asset::kTypeRecharge:
        return Icons::kStoredValue;
    case Asset::kTypeInvest:
        return Icons::kInvestment;
    case Asset::kTypeDebtLoan:
        return stype == Asset::kSubTypeLoan ? Icons::kLoan : Icons::kDebt;
    default:
        return QString();
    }
}

QColor AssetIconWidget::tintOf(const Asset &asset)
{
    QColor own = QColor::fromString(asset.color.trimmed());
    if (!own.isValid() && !asset.color.trimmed().isEmpty()
        && !asset.color.startsWith(QLatin1Char('#')))
        own = QColor::fromString(QStringLiteral("#") + asset.color.trimmed());
    return own.isValid() ? own : kindTint(asset.type);
}

QString AssetIconWidget::standInText() const
{
    if (name_.isEmpty())
        return QStringLiteral("?");
    // The first character as the user reads it (a surrogate pair stays whole).
    const int length = name_.at(0).isHighSurrogate() && name_.size() > 1 ? 2 : 1;
    return name_.left(length).toUpper();
}

void AssetIconWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    if (!image_.isNull()) {
        // Fitted inside the square, centred.
        QSizeF shown = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
        painter.drawImage(target, image_);
        return;
    }
    QColor disc = tint_;
    disc.setAlphaF(isDarkTheme() ? 0.32 : 0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    QColor ink = tint_;
    if (isDarkTheme())
        ink = ink.lighter(135);
    if (!glyph_.isEmpty() && Icons::available()) {
        // The kind's glyph at 0.6 of the disc, as a category's picture sits in its circle.
        const double inner = box.width() * 0.6;
        Icons::paint(&painter,
            QRectF(box.center() - QPointF(inner / 2, inner / 2), QSizeF(inner, inner)), glyph_,
            ink);
        return;
    }
    QFont font = this->font();
    font.setPixelSize(std::max(10, int(height() * 0.45)));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, standInText());
}

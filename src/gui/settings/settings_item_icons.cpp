/*
 * Maps a row or picture name to a glyph of the icon font and a colour, and paints that pair as a
 * small widget. One constant table behind looks() serves both static lookups, so other code can
 * ask for a glyph or colour without making a widget. The widget keeps only the name and looks it
 * up again at each paint. A name the table lacks still draws, with the settings glyph in blue.
 */
#include "gui/settings/settings_item_icons.h"

#include "gui/theme/icons.h"

#include <QHash>
#include <QPainter>

namespace {

struct IconLook
{
    // Points at a string literal from the table, so it stays valid for the whole run and nothing
    // has to free it.
    const char *glyph;
    // Written as 0xAARRGGBB: in 0xFFF5A623 the alpha is FF (opaque), red F5, green A6 and blue 23.
    QRgb color;
};

const QHash<QString, IconLook> &looks()
{
    // Built on the first call and then shared, so a lookup during start-up cannot come before the
    // table exists. A new name needs one line here; glyph and colour stay together in it.
    static const QHash<QString, IconLook> kLooks {
        { QStringLiteral("setting_crossplatform"), { "devices", 0xFF3792FA } },
        { QStringLiteral("setting_theme"), { "palette", 0xFF6D24DA } },
        { QStringLiteral("setting_asset"), { "account_balance_wallet", 0xFFF5A623 } },
        { QStringLiteral("setting_grace_period"), { "credit_card", 0xFF3792FA } },
        { QStringLiteral("setting_balance"), { "stacked_line_chart", 0xFF25B87A } },
        { QStringLiteral("setting_currency"), { "currency_exchange", 0xFFEB595E } },
        { QStringLiteral("setting_currency_manage"), { "payments", 0xFFF5A623 } },
        { QStringLiteral("setting_currency_base"), { "attach_money", 0xFFF5A623 } },
        { QStringLiteral("setting_baoxiao"), { "assignment_return", 0xFF25B87A } },
        { QStringLiteral("setting_coupon"), { "local_offer", 0xFFEB595E } },
        { QStringLiteral("setting_billimg"), { "image", 0xFF3792FA } },
        { QStringLiteral("setting_billflag"), { "flag", 0xFFF5A623 } },
        { QStringLiteral("setting_billtime"), { "schedule", 0xFF6D24DA } },
        { QStringLiteral("setting_category"), { "category", 0xFF3792FA } },
        { QStringLiteral("setting_tag"), { "sell", 0xFF25B87A } },
        { QStringLiteral("setting_tag_manage"), { "label", 0xFF25B87A } },
        { QStringLiteral("setting_import"), { "file_download", 0xFF3792FA } },
        { QStringLiteral("setting_export"), { "file_upload", 0xFF25B87A } },
        { QStringLiteral("setting_clear_data"), { "delete_sweep", 0xFFEB595E } },
        { QStringLiteral("setting_quick"), { "bolt", 0xFFF5A623 } },
        { QStringLiteral("setting_decimal_group"), { "pin", 0xFF3792FA } },
        { QStringLiteral("setting_expand_sub"), { "unfold_more", 0xFF6D24DA } },
        { QStringLiteral("setting_budget"), { "savings", 0xFFEB595E } },
        { QStringLiteral("setting_weekly"), { "date_range", 0xFF25B87A } },
        { QStringLiteral("setting_security"), { "lock_outline", 0xFF3792FA } },
        { QStringLiteral("setting_money_color"), { "format_color_fill", 0xFFEB595E } },
        { QStringLiteral("setting_xhs"), { "favorite_border", 0xFFEB595E } },
        { QStringLiteral("setting_guide"), { "menu_book", 0xFF25B87A } },
        { QStringLiteral("setting_changelog"), { "new_releases", 0xFF6D24DA } },
        { QStringLiteral("setting_beian"), { "verified_user", 0xFF3792FA } },
        { QStringLiteral("setting_labs"), { "science", 0xFF6D24DA } },
        { QStringLiteral("setting_i18n"), { "translate", 0xFF3792FA } },
        { QStringLiteral("setting_loginrecord"), { "devices_other", 0xFF3792FA } },
        // The cross-platform page's pictures, drawn so where they cannot be fetched.
        { QStringLiteral("logindevice_apple"), { "phone_iphone", 0xFF5B6B7F } },
        { QStringLiteral("logindevice_mac2"), { "laptop_mac", 0xFF5B6B7F } },
        { QStringLiteral("logindevice_win"), { "desktop_windows", 0xFF3792FA } },
        { QStringLiteral("logindevice_and"), { "android", 0xFF25B87A } },
        { QStringLiteral("logindevice_andhd"), { "tablet_android", 0xFF25B87A } },
        { QStringLiteral("logindevice_andwatch"), { "watch", 0xFF25B87A } },
        { QStringLiteral("logindevice_hm"), { "watch", 0xFFEB595E } },
        { QStringLiteral("crossplatform_intro1v2"), { "devices", 0xFFFF6464 } },
        { QStringLiteral("crossplatform_intro2v2"), { "cloud_done", 0xFF25B87A } },
    };
    return kLooks;
}

} // namespace

SettingsItemIcons::SettingsItemIcons(QString name, QWidget *parent)
    : QWidget(parent)
    , name_(std::move(name))
{
    setFixedSize(24, 24);
    // Clicks fall through to the row under the icon, which runs its own tap.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString SettingsItemIcons::glyphOf(const QString &name)
{
    const auto it = looks().constFind(name);
    // The glyph name is plain ASCII, so fromLatin1 turns it into a QString without loss.
    return it == looks().cend() ? Icons::kSettings : QString::fromLatin1(it->glyph);
}

QColor SettingsItemIcons::colorOf(const QString &name)
{
    const auto it = looks().constFind(name);
    // fromRgba keeps the alpha byte of the table, while the QColor constructor used for the
    // fallback ignores it and gives an opaque colour.
    return it == looks().cend() ? QColor(0xFF3792FA) : QColor::fromRgba(it->color);
}

void SettingsItemIcons::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Glyph and colour are two separate lookups of the same name, so both fall back together when
    // it is unknown.
    Icons::paint(&p, QRectF(rect()), glyphOf(name_), colorOf(name_));
}

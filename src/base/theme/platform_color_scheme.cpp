/*
 * Judges the platform's mode from a palette and announces changes of the answer. A ThemeChange
 * event on the application leads through eventFilter() to resample(), which refreshes
 * `platformDark_`; setOverride() puts another answer in front of it. Both end in
 * notifyIfChanged(), which compares with `last_`, so an update with the same result emits nothing.
 */
#include "base/theme/platform_color_scheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
}

} // namespace

PlatformColorScheme::PlatformColorScheme()
{
    if (qApp) {
        platformDark_ = isDarkPalette(QGuiApplication::palette());
        qApp->installEventFilter(this);
    }
    last_ = isDark();
}

PlatformColorScheme &PlatformColorScheme::instance()
{
    static PlatformColorScheme scheme;
    return scheme;
}

bool PlatformColorScheme::isDark() const
{
    return override_.value_or(platformDark_);
}

void PlatformColorScheme::setOverride(std::optional<bool> dark)
{
    override_ = dark;
    notifyIfChanged();
}

void PlatformColorScheme::resample()
{
    if (!qApp || resampling_)
        return;
    // Raised during both palette swaps below, so that a ThemeChange arriving meanwhile does not
    // start a nested resample.
    resampling_ = true;
    // A palette without resolved roles gives the application the platform's palette back for a
    // moment; the application's own palette returns right after.
    const QPalette own = QGuiApplication::palette();
    QPalette platform = own;
    platform.setResolveMask(0);
    QGuiApplication::setPalette(platform);
    platformDark_ = isDarkPalette(QGuiApplication::palette());
    QGuiApplication::setPalette(own);
    resampling_ = false;
    notifyIfChanged();
}

void PlatformColorScheme::notifyIfChanged()
{
    const bool now = isDark();
    if (now == last_)
        return;
    last_ = now;
    Q_EMIT changed(now);
}

bool PlatformColorScheme::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ThemeChange && watched == qApp && !resampling_)
        resample();
    // The event is only observed here; the base class returns false, so the application still
    // receives it.
    return QObject::eventFilter(watched, event);
}

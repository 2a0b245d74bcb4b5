#include "support/widget_screenshot.h"

#include "base/intl/display_language.h"
#include "gui/theme/app_theme.h"
#include "support/shown_texts.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

#include <gtest/gtest.h>

QImage renderWidget(QWidget *widget, double scale)
{
    const QSize size = widget->size();
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    widget->render(
        &painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return image;
}

bool saveWidgetScreenshot(QWidget *widget, const QString &path, double scale)
{
    expectNoHanInEnglish(widget, QFileInfo(path).fileName());
    QDir().mkpath(QFileInfo(path).absolutePath());
    return renderWidget(widget, scale).save(path, "PNG");
}

QString screenshotDir(const QString &fallback)
{
    const QByteArray target = qgetenv("NELVOX_SCREENSHOTS_DIR");
    return target.isEmpty() ? fallback : QString::fromLocal8Bit(target);
}

ApplicationFontScope::ApplicationFontScope()
    : previous_(QApplication::font())
{
    FontConfigs::installApplicationFonts();
}

ApplicationFontScope::~ApplicationFontScope()
{
    QApplication::setFont(previous_);
}

double meanLightness(const QImage &image)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            sum += QColor(image.pixel(x, y)).lightnessF();
            ++n;
        }
    }
    return n ? sum / n : 0;
}

QString ThemeAndLanguage::theme() const
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

QString ThemeAndLanguage::language() const
{
    return chinese ? QStringLiteral("zh") : QStringLiteral("en");
}

QLocale ThemeAndLanguage::locale() const
{
    return chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English);
}

void forEachThemeAndLanguage(const std::function<void(const ThemeAndLanguage &)> &shoot)
{
    const QLocale language = languageProvider().get();
    const ThemeData theme = AppTheme::current();
    for (const bool dark : { false, true }) {
        for (const bool chinese : { false, true }) {
            const ThemeAndLanguage look { dark, chinese };
            SCOPED_TRACE(look.suffix().toStdString());
            languageProvider().set(look.locale());
            AppTheme::instance().apply(AppTheme::build(dark));
            shoot(look);
            if (::testing::Test::HasFatalFailure())
                break;
        }
        if (::testing::Test::HasFatalFailure())
            break;
    }
    languageProvider().set(language);
    AppTheme::instance().apply(theme);
}

int firstInkColumn(const QImage &row)
{
    const QColor background = row.pixelColor(row.width() - 2, row.height() / 2);
    for (int x = 0; x < row.width(); ++x) {
        for (int y = 3; y < row.height() - 1; ++y) {
            const QColor c = row.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue())
                > 90)
                return qRound(x / row.devicePixelRatio());
        }
    }
    return -1;
}

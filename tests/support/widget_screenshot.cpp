#include "support/widget_screenshot.h"

#include "base/intl/display_language.h"
#include "gui/theme/app_theme.h"
#include "support/shown_texts.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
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

namespace {

// Takes the pointer off the screen and has every widget of `widget`'s window that still counts
// the pointer over it left, as the pointer's leaving would, so no hover look of an earlier test
// or of the platform's starting pointer place (inside a window's top-left corner, over a page's
// back button) shows in a screenshot. The platform alone is not enough: a window the pointer
// leaves forgets only its own hover, not that of the child it was over, and one that came up
// under a pointer that never moved gets no leave at all.
void movePointerAway(QWidget *widget)
{
    QCoreApplication::sendPostedEvents();
    QCursor::setPos(-10000, -10000);
    QCoreApplication::processEvents();
    QWidget *window = widget->window();
    QList<QWidget *> hovered = window->findChildren<QWidget *>();
    hovered.prepend(window);
    hovered.removeIf([](QWidget *w) { return !w->underMouse(); });
    // Innermost first, as leave events go.
    for (auto it = hovered.rbegin(); it != hovered.rend(); ++it) {
        QWidget *w = *it;
        w->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
        w->update();
    }
}

} // namespace

bool saveWidgetScreenshot(QWidget *widget, const QString &path, double scale)
{
    movePointerAway(widget);
    expectNoHanInEnglish(widget, QFileInfo(path).fileName());
    QDir().mkpath(QFileInfo(path).absolutePath());
    return renderWidget(widget, scale).save(path, "PNG");
}

QString fixedScreenshotFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/nelvox-screenshot-files");
    QDir().mkpath(folder);
    return folder;
}

bool writeWhole(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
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
    // A steady text cursor: a blinking one would be caught on or off by chance. Fields already
    // focused follow the change at once.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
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
    QApplication::setCursorFlashTime(flashTime);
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

#include "shell/main_app.h"

#include "intl/display_language.h"
#include "intl/s.h"
#include "shell/navigator.h"
#include "shell/page_catalog.h"
#include "theme/app_theme.h"
#include "theme/platform_color_scheme.h"
#include "theme/theme_helper.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QResizeEvent>

namespace {

constexpr int kThemeFadeMs = 200;

} // namespace

MainAppWidget::MainAppWidget(QWidget *parent)
    : BasePage(parent)
{ }

void MainAppWidget::onStart()
{
    if (homePage_)
        return;
    homePage_ = PageCatalog::create(QStringLiteral("HomePage"));
    if (!homePage_)
        return;
    homePage_->setParent(this);
    homePage_->setGeometry(rect());
    homePage_->show();
    if (auto *page = qobject_cast<BasePage *>(homePage_.data()))
        page->start();
}

void MainAppWidget::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    if (homePage_)
        homePage_->setGeometry(rect());
}

MainApp::MainApp(QWidget *parent)
    : QWidget(parent)
    , navigator_(new Navigator(this))
    , holder_(new MainAppWidget)
{
    Navigator::setRoot(navigator_);
    applyTheme();
    applyLanguage();
    connect(&themeProvider(), &StateHolderBase::changed, this, &MainApp::applyTheme);
    connect(&PlatformColorScheme::instance(), &PlatformColorScheme::changed, this,
        &MainApp::applyTheme);
    connect(&languageProvider(), &StateHolderBase::changed, this, &MainApp::applyLanguage);
    navigator_->push(holder_);
}

MainApp::~MainApp()
{
    // The navigator ends its routes (and the home holder) before the view goes.
    delete navigator_;
}

void MainApp::applyTheme()
{
    const QString id = themeProvider().get();
    const bool dark = ThemeHelper::isDarkFor(id, PlatformColorScheme::instance().isDark());
    if (themeApplied_ && dark == AppTheme::isDark())
        return;
    if (themeApplied_)
        crossFade();
    themeApplied_ = true;
    AppTheme::instance().apply(AppTheme::build(dark));
}

void MainApp::applyLanguage()
{
    // S already answers in the new language when the holder tells its watchers; the views
    // re-text themselves on the language-change event.
    const QLocale locale = languageProvider().get();
    qDebug() << "display locale" << locale.name();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &change);
    }
}

void MainApp::crossFade()
{
    // The theme change animates: the old look fades out over the new one.
    if (!Navigator::animationsEnabled() || !isVisible())
        return;
    auto *snapshot = new QLabel(this);
    snapshot->setPixmap(grab());
    snapshot->setGeometry(rect());
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    snapshot->show();
    snapshot->raise();
    auto *effect = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", snapshot);
    fade->setDuration(kThemeFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    navigator_->setGeometry(rect());
}

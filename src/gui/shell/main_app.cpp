#include "gui/shell/main_app.h"

#include "base/account/account_manager.h"
#include "base/bill/submit_bill_args.h"
#include "base/book/user_session.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/home/home_page_args.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/lock/lock_gate.h"
#include "base/native_channel/desktop_shortcuts.h"
#include "base/native_channel/native_method_channel.h"
#include "base/statistics/bill_stat_args.h"
#include "base/theme/platform_color_scheme.h"
#include "base/theme/theme_helper.h"
#include "base/utils/app_config.h"
#include "base/utils/toast.h"
#include "gui/lock/local_auth_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"
#include "gui/theme/app_theme.h"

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

QString MainAppWidget::shortcutPrefix()
{
    return AppConfig::current().applicationId;
}

MainAppWidget::MainAppWidget(QWidget *parent)
    : BasePage(parent)
    , gate_(new LockGate(nullptr, this))
    , seenUser_(UserSession::app())
{
    connect(gate_, &LockGate::quickOpenRequested, this, [this] { openBillEditor(0); });
}

MainAppWidget::~MainAppWidget()
{
    NativeMethodChannel::release(this);
}

BaseState::EventMap MainAppWidget::initEventBus()
{
    return { AccountEvents::onChanged([this] {
        // Another "account.change" of the same user (signed in again, his data reloaded)
        // leaves everything open as it is.
        if (!seenUser_.changed())
            return;
        // Every page, sheet and dialog above the home was opened for the user before:
        // it closes, and the home (which follows the user itself) shows the new one.
        if (Navigator *navigator = Navigator::of(this))
            navigator->popToFirst();
        gate_->accountChanged();
    }) };
}

void MainAppWidget::onStart()
{
    if (!homePage_) {
        homePage_ = PageCatalog::create(HomePageArgs {});
        if (homePage_) {
            homePage_->setParent(this);
            homePage_->setGeometry(rect());
            homePage_->show();
            if (auto *page = qobject_cast<BasePage *>(homePage_.data()))
                page->start();
        }
    }
    // The lock first: a call that waited for start-up must find the window locked when it is.
    gate_->start();
    initNativeMethodChannel();
}

void MainAppWidget::onDispose()
{
    NativeMethodChannel::release(this);
}

void MainAppWidget::rebuild()
{
    gate_->rebuild();
}

void MainAppWidget::initNativeMethodChannel()
{
    NativeMethodChannel::init([this](const MethodCall &call) { return onMethodCall(call); }, this);
}

MethodResult MainAppWidget::onMethodCall(const MethodCall &call)
{
    if (call.method == QLatin1String("clickShortcut")) {
        onClickShortcut(call.arguments.toString());
        return MethodResult::success();
    }
    if (call.method == QLatin1String("wechatAuth")) {
        // Passed on once the lock is passed: the sign-in page lies under the lock page until
        // then. The channel hands the code and the state as the event carries them; anything
        // else is dropped (and logged) here.
        const std::optional<WechatEvents::AuthCallback> auth
            = WechatEvents::authCallback(call.arguments);
        if (auth)
            gate_->runWhenUnlocked([auth = *auth] { WechatEvents::sendAuthCallback(auth); });
        return MethodResult::success();
    }
    return MethodResult::notImplemented();
}

void MainAppWidget::onClickShortcut(const QString &identifier)
{
    using DesktopShortcuts::Action;
    const std::optional<Action> action = DesktopShortcuts::actionOf(identifier);
    if (!action)
        return;
    switch (*action) {
    case Action::AddSpend:
        gate_->runWhenUnlocked([this] { openBillEditor(0); });
        break;
    case Action::AddIncome:
        gate_->runWhenUnlocked([this] { openBillEditor(1); });
        break;
    case Action::Statistics:
        gate_->runWhenUnlocked([] {
            if (!AccountManager::accountManager().checkLogin())
                return;
            if (!openPage(BillStatArgs {}))
                toast(S::current().not_support());
        });
        break;
    }
}

void MainAppWidget::openBillEditor(int initType)
{
    SubmitBillArgs args;
    if (initType != 0)
        args.initType = initType;
    openPage(args);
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
    connect(holder_->gate(), &LockGate::lockedChanged, this, &MainApp::showLock);
    connect(navigator_, &Navigator::routesChanged, this, &MainApp::routesChanged);
    navigator_->push(holder_);
}

bool MainApp::hasOpenDialog() const
{
    return navigator_->hasOverlay() || (lockNavigator_ && lockNavigator_->hasOverlay());
}

LocalAuthPage *MainApp::lockPage() const
{
    return lockPage_;
}

void MainApp::showLock(bool locked)
{
    if (!locked) {
        navigator_->setCovered(false);
        if (lockNavigator_) {
            // Later: the unlock may come from inside the lock page (its code, its sheet).
            lockNavigator_->hide();
            lockNavigator_->deleteLater();
        }
        lockNavigator_ = nullptr;
        lockPage_ = nullptr;
        Q_EMIT routesChanged();
        return;
    }
    if (lockNavigator_)
        return;
    // The lock lies over everything: the navigator shows only the home window beneath it and
    // takes no input until the code is accepted.
    navigator_->setCovered(true);
    auto *nav = new Navigator(this);
    nav->setObjectName(QStringLiteral("lockNavigator"));
    connect(nav, &Navigator::routesChanged, this, &MainApp::routesChanged);
    nav->setGeometry(rect());
    QPointer<LockGate> gate = holder_->gate();
    auto *page = new LocalAuthPage(
        [gate](bool ok) {
            if (gate)
                gate->onAuthFinished(ok);
        },
        UserSession::app(), holder_);
    nav->push(page);
    nav->show();
    nav->raise();
    lockNavigator_ = nav;
    lockPage_ = page;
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
    holder_->rebuild();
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
    holder_->rebuild();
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
    if (lockNavigator_)
        lockNavigator_->setGeometry(rect());
}

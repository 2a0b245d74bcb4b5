#include "gui/lock/local_auth_page.h"

#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/lock/local_auth_kit.h"
#include "gui/lock/auth_panel_bio.h"
#include "gui/lock/auth_panel_code.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The home window is drawn this many times smaller (in two smooth steps, so nothing aliases)
// and scaled back smoothly: a wide blur (about sigma 27) for the price of three scalings. It is
// then drained of colour and veiled, so no picture or button of the window reads as a control
// of the lock page: only soft grey shades show through.
constexpr int kBlurScale = 32;
constexpr double kVeilOpacity = 0.96;

QImage blurredBackdrop(const QImage &shot)
{
    const QSize small(
        std::max(1, shot.width() / kBlurScale), std::max(1, shot.height() / kBlurScale));
    const QImage half = shot.scaled(std::max(small.width(), shot.width() / 4),
        std::max(small.height(), shot.height() / 4), Qt::IgnoreAspectRatio,
        Qt::SmoothTransformation);
    return half.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

LocalAuthPage::LocalAuthPage(std::function<void(bool)> authCallback, UserSession &session,
    QWidget *backdrop, QWidget *parent)
    : BasePage(parent)
    , authCallback_(std::move(authCallback))
    , session_(session)
    , backdropSource_(backdrop)
{
    setObjectName(QStringLiteral("localAuthPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildContent();
}

LocalAuthPage::Panel LocalAuthPage::panelFor(int securityType)
{
    switch (securityType) {
    case LocalAuthKit::kSecurityProtectNone:
        return Panel::None;
    case 1:
        return Panel::Bio;
    case 3:
        return Panel::CodeWithBio;
    default:
        // 2, and a mode nothing writes: the code, with the forgotten-code sheet behind the help
        // key, so the user is never shut out.
        return Panel::Code;
    }
}

void LocalAuthPage::buildContent()
{
    const Panel wanted = panelFor(LocalAuthKit::securityType());
    if (wanted == panel_ && (content_ || wanted == Panel::None))
        return;
    panel_ = wanted;
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    const auto report = [this](bool ok) { onAuthResult(ok); };
    QWidget *content = nullptr;
    switch (wanted) {
    case Panel::None:
        break;
    case Panel::Bio:
        content = new AuthPanelBio(report, session_, this);
        break;
    case Panel::Code:
        content = new AuthPanelCode(false, report, session_, this);
        break;
    case Panel::CodeWithBio:
        content = new AuthPanelCode(true, report, session_, this);
        break;
    }
    content_ = content;
    if (content) {
        layout()->addWidget(content);
        content->show();
        focusPanel();
    }
}

AuthPanelCode *LocalAuthPage::codePanel() const
{
    return qobject_cast<AuthPanelCode *>(content_.data());
}

AuthPanelBio *LocalAuthPage::bioPanel() const
{
    return qobject_cast<AuthPanelBio *>(content_.data());
}

BaseState::EventMap LocalAuthPage::initEventBus()
{
    // The home holder hears the sign-in change first and reloads the mode; the page follows it.
    return { AccountEvents::onChanged([this] { buildContent(); }) };
}

void LocalAuthPage::onStart()
{
    // The keyboard comes back to the code when a sheet over the lock page closes.
    if (Navigator *nav = Navigator::of(this); nav && nav->isAncestorOf(this)) {
        connect(nav, &Navigator::routesChanged, this, [this, nav] {
            if (nav->top() == this)
                focusPanel();
        });
    }
    focusPanel();
}

void LocalAuthPage::retranslate()
{
    if (auto *code = codePanel())
        code->retranslate();
    if (auto *bio = bioPanel())
        bio->retranslate();
}

void LocalAuthPage::applyTheme()
{
    if (auto *code = codePanel())
        code->applyTheme();
    if (auto *bio = bioPanel())
        bio->applyTheme();
    scheduleBackdrop();
}

void LocalAuthPage::onAuthResult(bool ok)
{
    if (authCallback_)
        authCallback_(ok);
}

void LocalAuthPage::focusPanel()
{
    if (content_ && content_->focusPolicy() != Qt::NoFocus)
        content_->setFocus(Qt::OtherFocusReason);
}

void LocalAuthPage::scheduleBackdrop()
{
    // Later, outside the event that asks: grabbing sends the window's pending resize events,
    // which would come back here.
    if (backdropPending_)
        return;
    backdropPending_ = true;
    QTimer::singleShot(0, this, [this] {
        backdropPending_ = false;
        refreshBackdrop();
    });
}

void LocalAuthPage::refreshBackdrop()
{
    if (grabbing_)
        return;
    backdrop_ = QPixmap();
    if (!backdropSource_ || size().isEmpty() || backdropSource_->size().isEmpty())
        return;
    grabbing_ = true;
    const QImage shot = backdropSource_->grab().toImage();
    grabbing_ = false;
    if (shot.isNull())
        return;
    backdrop_ = QPixmap::fromImage(blurredBackdrop(shot));
    update();
}

void LocalAuthPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ThemeData &theme = AppTheme::current();
    if (!backdrop_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), backdrop_);
    } else {
        p.fillRect(rect(), theme.canvasColor);
    }
    QColor veil = theme.cardColor;
    veil.setAlphaF(kVeilOpacity);
    p.fillRect(rect(), veil);
}

void LocalAuthPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    scheduleBackdrop();
}

void LocalAuthPage::showEvent(QShowEvent *event)
{
    BasePage::showEvent(event);
    scheduleBackdrop();
    focusPanel();
}

/*
 * Builds the page around the year card and joins its four buttons to the presenter. The page
 * watches the presenter's config, theme index and busy flag, and then asks it to load; once a
 * config is there, showCard swaps the spinner for the card and the action bar. Share and Save both
 * go through begin, a short delay, a grab of the card widget and finish. Rounding is done by a
 * frame around the card, so the grabbed image does not carry it.
 */
#include "gui/yearcard/share_card_page.h"

#include "base/book/user_session.h"
#include "base/image/image_save.h"
#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"
#include "base/yearcard/share_card_presenter.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"
#include "gui/yearcard/year_card_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QRegion>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxCardWidth = 400;
constexpr int kCardRadius = 16;
constexpr int kCaptureDelayMs = 20;

// Holds the card and clips it to rounded corners on the screen; the card's own image keeps its
// square corners.
class ShareCardClipFrame : public QWidget
{
public:
    // Adding the card to the layout makes it a child of this frame, which deletes it with itself.
    explicit ShareCardClipFrame(QWidget *card)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(card);
        setMaximumWidth(kMaxCardWidth);
    }

protected:
    // A mask is fixed in widget coordinates and does not follow the size, so it is built again
    // from the new rect. Otherwise a frame that grew would stay cut at its old outline.
    void resizeEvent(QResizeEvent *) override
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

} // namespace

ShareCardPage::ShareCardPage(
    ShareCardArgs args, Database *db, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , presenter_(new ShareCardPresenter(
          db, session, args.year, std::move(args.books), std::move(args.statistics), this))
    , session_(session)
    , bar_(nullptr)
    , busy_(new ActivityIndicator(9))
    , loading_(new ActivityIndicator(14))
    , scroll_(new QScrollArea)
    , frame_(nullptr)
    , card_(new YearCardWidget)
    , actions_(new QWidget)
{
    // The bar takes busy_ as its title widget, so busy_ has to exist before this call. It starts
    // hidden and later follows the presenter's busy flag.
    bar_ = NXAppBar::build(
        QString(), { .closeIcon = Icons::kClose, .titleWidget = busy_, .withDivider = false });
    busy_->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    // The spinner and the scroll area both have stretch 1, and showCard shows one of them at a
    // time, so the visible one fills the middle of the page.
    layout->addWidget(loading_, 1, Qt::AlignCenter);

    frame_ = new ShareCardClipFrame(card_);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    const bool smallPhone = width() > 0 && width() <= 375;
    row->setContentsMargins(smallPhone ? 16 : 24, 16, smallPhone ? 16 : 24, 16);
    // Stretches of 1 against the frame's 100 give the frame nearly the whole width until it meets
    // its maximum of 400; past that the two sides share the rest and the card stays centred.
    row->addStretch(1);
    // At the top and no taller than the card (its height follows its width), so the page's
    // colour shows below it.
    row->addWidget(frame_, 100, Qt::AlignTop);
    row->addStretch(1);
    scroll_->setWidget(content);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->hide();
    layout->addWidget(scroll_, 1);

    auto *bar = new QHBoxLayout(actions_);
    bar->setContentsMargins(8, 6, 8, 6);
    // retranslate fills the labels by index, so an action added or moved here needs its label at
    // the same place there.
    const QList<std::pair<QString, std::function<void()>>> items = {
        { QStringLiteral("visibility"), [this] { toggleData(); } },
        { QStringLiteral("palette"), [this] { toggleStyle(); } },
        { QStringLiteral("share"), [this] { onShare(); } },
        { QStringLiteral("save_alt"), [this] { onSave(); } },
    };
    for (const auto &[glyph, action] : items) {
        auto *button = new QToolButton;
        guardOwnDoubleClicks(button);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIconSize(QSize(24, 24));
        // The icon is drawn later, in applyTheme, which reads the glyph's name back from this
        // property.
        button->setProperty("glyph", glyph);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        QObject::connect(button, &QToolButton::clicked, this, action);
        bar->addWidget(button);
        buttons_.append(button);
    }
    // Needed for the Window colour that applyTheme puts in the palette to be painted.
    actions_->setAutoFillBackground(true);
    actions_->hide();
    layout->addWidget(actions_);
}

void ShareCardPage::onStart()
{
    // The watchers are in place before load, so a change made by the load reaches the page.
    presenter_->config.watch(this, [this](const auto &) { showCard(); });
    presenter_->themeIndex.watch(this, [this](int) {
        showCard();
        applyTheme();
    });
    presenter_->busy.watch(this, [this](bool busy) { busy_->setVisible(busy); });
    presenter_->load();
}

void ShareCardPage::showCard()
{
    const std::optional<YearCardConfig> &config = presenter_->config.get();
    loading_->setVisible(!config);
    scroll_->setVisible(config.has_value());
    actions_->setVisible(config.has_value());
    if (!config)
        return;
    // A session that is signed out or has no user gives the card an empty avatar address.
    const std::optional<User> user = session_.signedIn() ? session_.user() : std::nullopt;
    card_->setCard(*config, presenter_->theme(), user ? user->avatar : QString());
}

void ShareCardPage::retranslate()
{
    const S &s = S::current();
    const QStringList labels { s.share_card_data(), s.common_theme(), s.common_share(),
        s.common_save() };
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setText(labels[i]);
    // The card reads its title, name and slogan from S while it paints, so a repaint brings them
    // into the new language.
    card_->update();
}

void ShareCardPage::applyTheme()
{
    QColor white(Qt::white);
    white.setAlphaF(0.8);
    for (QToolButton *button : std::as_const(buttons_)) {
        button->setIcon(Icons::icon(button->property("glyph").toString(), white));
        // HexArgb keeps the alpha: white at 0.8 becomes "#ccffffff" (0.8 * 255 = 204 = cc), where
        // the default name format would drop it.
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }")
                                  .arg(white.name(QColor::HexArgb)));
    }
    QPalette palette = actions_->palette();
    palette.setColor(QPalette::Window, presenter_->theme().footerColor());
    actions_->setPalette(palette);
    QPalette page = scroll_->palette();
    page.setColor(QPalette::Window, AppTheme::current().cardColor);
    scroll_->setPalette(page);
    // The content covers the viewport, so it has to fill the page's colour itself around the card.
    scroll_->widget()->setAutoFillBackground(true);
    scroll_->widget()->setPalette(page);
}

void ShareCardPage::toggleData()
{
    presenter_->toggleData();
}

void ShareCardPage::toggleStyle()
{
    presenter_->toggleStyle();
}

QImage ShareCardPage::captureCard() const
{
    if (!presenter_->config.get())
        return {};
    // grab renders the card with its child avatar but not the parent frame, so the frame's mask
    // leaves the corners alone.
    return card_->grab().toImage();
}

void ShareCardPage::onShare()
{
    if (!presenter_->begin())
        return;
    // The capture waits for the card's last paint, as a press may have just changed it.
    Timers::singleShot(kCaptureDelayMs, this, [this] {
        const QImage image = captureCard();
        // Called before the null check, so that a failed capture also ends what begin started.
        presenter_->finish(QStringLiteral("share"));
        if (image.isNull()) {
            toast(S::current().common_share_failed());
            return;
        }
        QGuiApplication::clipboard()->setImage(image);
        toast(S::current().common_copied());
    });
}

void ShareCardPage::onSave()
{
    // Checked before the dialog opens, so that nobody picks a path for a save that would be
    // ignored.
    if (presenter_->busy.get())
        return;
    // The dialog starts in the Pictures folder with the suggested name.
    const std::optional<QString> path = ImageFileDialogs::current().saveImagePath(this,
        QDir(ImageSave::saveFolder())
            .filePath(ShareCardPresenter::getSavedFileName(Clock::now().date())));
    // begin stands last: a cancelled dialog returns before it is called, so there is nothing to
    // finish.
    if (!path || path->isEmpty() || !presenter_->begin())
        return;
    // The path is copied into the lambda, as the local one is gone when the timer fires.
    Timers::singleShot(kCaptureDelayMs, this, [this, target = *path] {
        const QImage image = captureCard();
        if (image.isNull())
            toast(S::current().share_card_image_failed());
        // The && keeps a null image away from writePng; finish then runs for either outcome.
        const bool written = !image.isNull() && ShareCardPresenter::writePng(image, target);
        presenter_->finish(QStringLiteral("save"));
        if (written)
            toast(S::current().share_card_save_success_pc());
    });
}

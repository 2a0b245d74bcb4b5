/*
 * Builds a tappable card about the app's other platforms and the settings page on the same
 * subject. The page does not update its parts one by one: build() makes a whole new body from the
 * current language, theme and account, and retranslate(), applyTheme() and the account event all
 * lead there. The row pointers it keeps belong to the current body, so a pointer taken before a
 * build must not be used after it. The card instead keeps its labels and gives them new texts and
 * styles.
 */
#include "gui/settings/cross_platform_page.h"

#include "base/book/user_session.h"
#include "base/config/server_host_config.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/settings/cross_platform_items.h"
#include "base/settings/settings_rows.h"
#include "base/user_info/user_info_page_args.h"
#include "base/utils/open_url.h"
#include "base/utils/responsive.h"
#include "base/utils/toast.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/settings/settings_item_icons.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

CrossPlatformWidget::CrossPlatformWidget(bool isPC, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , isPC_(isPC)
    , onTap_(std::move(onTap))
    , title_(new QLabel(this))
    , hint_(new QLabel(this))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    // The window is measured once, here, so the picture keeps this size for the life of the card.
    const bool small = Responsive::isSmallPhone(windowSizeOf(this));
    const QSize pictureSize = small ? QSize(96, 64) : QSize(128, 84);
    const bool light = AppTheme::current().number == 0;
    auto *picture = new NetworkImageWrapper(
        ServerHostConfig::getResUrl(light ? QStringLiteral("app/ios_crossplatform_light.png")
                                          : QStringLiteral("app/ios_crossplatform2.png")),
        pictureSize.width(), pictureSize.height(), this);
    picture_ = picture;
    // Without its picture (offline) the card leaves out the box rather than show it empty.
    if (picture->hasFailed())
        picture->hide();
    // A failure may be known already, which the test above catches, or come later, which this
    // signal reports. Both are needed for the box to go.
    connect(picture, &NetworkImageWrapper::loadFailed, picture, &QWidget::hide);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(picture);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    for (QLabel *label : { title_, hint_ }) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    row->addWidget(buildArrowIndicator(), 0, Qt::AlignVCenter);
    // Texts and styles are set in one place, for the first time and after each change.
    retranslate();
}

void CrossPlatformWidget::tap()
{
    if (onTap_)
        onTap_();
}

void CrossPlatformWidget::retranslate()
{
    const S &s = S::current();
    title_->setText(s.cross_platform_title());
    hint_->setText(s.cross_platform_hint_windows());
    const ThemeData &theme = AppTheme::current();
    TextStyle title = theme.bodyLarge;
    title.weight = QFont::Bold;
    styleText(title_, title);
    styleText(hint_, theme.bodySmall);
}

void CrossPlatformWidget::changeEvent(QEvent *event)
{
    // A new palette is handled like a new language, because retranslate() also takes the label
    // styles from the current theme.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CrossPlatformWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    buildCardBg({ .cornerSize = 8 }).paint(&p, QRectF(rect()));
}

void CrossPlatformWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The tap counts on release and inside the card, so dragging off the card before letting go
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
    QWidget::mouseReleaseEvent(event);
}

namespace {

// The name of a picture of the resource host: its file name without ".svg".
QString pictureName(const QString &address)
{
    // "icons/phone.svg" gives "phone", "phone.png" stays whole, and a text without a slash is
    // taken as the file name.
    QString name = address.section(QLatin1Char('/'), -1);
    if (name.endsWith(QLatin1String(".svg")))
        name.chop(4);
    return name;
}

// An introduction card: picture, title and text on the tint at `alpha`, radius 12; the large
// form stacks them, the phone form puts the picture on the left.
class IntroCard : public QWidget
{
public:
    IntroCard(const CrossPlatformIntro &intro, bool large, QWidget *parent = nullptr)
        : QWidget(parent)
        , tint_(intro.tint)
    {
        // The tint is thinned in the card's own copy, which paintEvent() fills with.
        tint_.setAlphaF(large ? 0.1 : 0.2);
        const int side = large ? 36 : 32;
        auto *picture = new NetworkImageWrapper(intro.picture, side, side, this);
        // If the picture can't be had, a glyph looked up by the picture's name stands in. Its
        // colour is built from rgb(), which drops the alpha, so it is opaque on the pale card.
        picture->setFallbackGlyph(
            SettingsItemIcons::glyphOf(pictureName(intro.picture)), QColor(intro.tint.rgb()));
        auto *title = new QLabel(intro.title, this);
        auto *text = new QLabel(intro.text, this);
        text->setWordWrap(true);
        const ThemeData &theme = AppTheme::current();
        TextStyle titleStyle = theme.bodyLarge;
        // The phone form keeps the theme's own title size.
        titleStyle.pixelSize = large ? 18 : titleStyle.pixelSize;
        titleStyle.weight = large ? QFont::Bold : QFont::DemiBold;
        styleText(title, titleStyle);
        styleText(text, theme.bodySmall);
        // Both branches are cast to the common base, since a conditional expression can't join two
        // unrelated pointer types by itself.
        QBoxLayout *layout = large ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                   : static_cast<QBoxLayout *>(new QHBoxLayout(this));
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(8);
        layout->addWidget(picture, 0, large ? Qt::AlignLeft : Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(title);
        texts->addWidget(text);
        layout->addLayout(texts, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tint_);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    QColor tint_;
};

// Returns the introduction cards in one of two forms. On a desktop or tablet they share the full
// width equally; on a phone they have a fixed width in a strip that scrolls sideways. The window
// is measured at build time, so the form holds until the next build.
QWidget *buildHeader(QWidget *context)
{
    const QSizeF window = windowSizeOf(context);
    const bool large = Responsive::isDesktop(window) || Responsive::isTablet(window);
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The fraction is cut off: a window 400 wide gives cards of 177 with the divisor 2.25 and of
    // 222 with 1.8. Cards are thus wider in proportion on a small phone.
    const int cardWidth
        = static_cast<int>(window.width() / (Responsive::isSmallPhone(window) ? 1.8 : 2.25));
    for (const CrossPlatformIntro &intro : crossPlatformIntros()) {
        auto *card = new IntroCard(intro, large, strip);
        if (large) {
            row->addWidget(card, 1);
        } else {
            card->setFixedWidth(cardWidth);
            row->addWidget(card);
        }
    }
    if (large)
        return strip;
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget(), which switches the strip's background filling on. With both
    // fillings off, the page shows through between the cards.
    strip->setAutoFillBackground(false);
    return scroll;
}

} // namespace

// The bar starts without a title and the scroll area without a body; retranslate() supplies both.
CrossPlatformPage::CrossPlatformPage(UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , bar_(NXAppBar::build(QString(), { .centerTitle = true, .tapScrollToTop = true }))
    , scroll_(new QScrollArea(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(scroll_, 1);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

BaseState::EventMap CrossPlatformPage::initEventBus()
{
    // Signing in or out decides whether the device row exists, so the body is built anew.
    return { AccountEvents::onChanged([this] { build(); }) };
}

void CrossPlatformPage::build()
{
    const S &s = S::current();
    body_ = new QWidget;
    auto *column = new QVBoxLayout(body_);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(buildHeader(this));
    // The old row goes with the old body. Cleared here, the pointer is null while nobody is signed
    // in.
    deviceRow_ = nullptr;
    if (session_.signedIn()) {
        column->addSpacing(16);
        deviceRow_ = new NXListTile({
            .icon = new SettingsItemIcons(QStringLiteral("setting_loginrecord")),
            .onTap = [] { openPage(LoginRecordManagePageArgs {}); },
            .shape = buildOptionBg(),
            .title = s.login_record_manage(),
            .trailing = buildArrowIndicator(),
        });
        column->addWidget(deviceRow_);
    }
    column->addSpacing(16);
    auto *group = new QLabel(s.cross_platform_platform_group(), body_);
    styleText(group, AppTheme::current().bodySmall);
    column->addWidget(group);
    column->addSpacing(8);
    // The old tiles are about to go too. The list is filled again in item order, so a row's
    // position equals the index given to tapPlatform().
    platformRows_.clear();
    const QList<CrossPlatformItem> items = crossPlatformItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const CrossPlatformItem &item = items[i];
        auto *icon = new NetworkImageWrapper(item.getIcon(), 24, 24);
        // Offline (or from a service that serves no pictures) the row shows the platform's glyph
        // rather than an empty box.
        const QString name = pictureName(item.icon);
        icon->setFallbackGlyph(SettingsItemIcons::glyphOf(name), SettingsItemIcons::colorOf(name));
        // The single item is tested first, as index 0 would otherwise make it First. Three items
        // give First, Middle and Last; First gets the top shape, Last the bottom one, and Middle
        // none.
        const RowPlace place = items.size() == 1 ? RowPlace::Alone
            : i == 0                             ? RowPlace::First
            : i + 1 == items.size()              ? RowPlace::Last
                                                 : RowPlace::Middle;
        std::optional<CornerRadii> shape;
        if (place == RowPlace::First)
            shape = buildOptionBgTop();
        else if (place == RowPlace::Last)
            shape = buildOptionBgBottom();
        auto *row = new NXListTile({
            .icon = icon,
            .onTap = [this, i] { tapPlatform(i); },
            .shape = shape,
            .subTitle = item.desc,
            .title = item.name,
            .trailing = buildArrowIndicator(),
        });
        column->addWidget(divideWidget(row, false, i > 0));
        // What is kept is the tile itself, not the widget divideWidget() returned for the column.
        platformRows_.append(row);
    }
    // The stretch takes up the spare height, so the rows stay together at the top.
    column->addStretch(1);
    body_->setAutoFillBackground(false);
    scroll_->setWidget(body_); // the old body goes
    scroll_->viewport()->setAutoFillBackground(false);
}

void CrossPlatformPage::tapPlatform(qsizetype index)
{
    // The items are fetched again at the tap, so the index is checked against this list and not
    // the one the rows were built from. An index outside it does nothing.
    const QList<CrossPlatformItem> items = crossPlatformItems();
    if (index < 0 || index >= items.size())
        return;
    const CrossPlatformItem &item = items[index];
    // An item whose link is not a web address has nothing to open; its text is shown as a toast
    // instead.
    if (item.isWebLink())
        openUrl(item.link);
    else
        toast(item.link, kCrossPlatformToastMs);
}

void CrossPlatformPage::retranslate()
{
    // The bar lies outside the body, so build() does not reach its title.
    bar_->setTitle(S::current().cross_platform_title());
    build();
}

void CrossPlatformPage::applyTheme()
{
    // Styles and shapes are read from the theme while building, so a repaint would not be enough.
    // Before the page has started, a theme change builds nothing.
    if (isStarted())
        build();
}

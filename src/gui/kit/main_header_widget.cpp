/*
 * Paints a card with a period's balance, income and spending over a book's cover, with a tappable
 * book entry in its corner. Most setters store their values and call rebuild(), which loads the
 * cover, restyles and places the entry and asks for a repaint; painting then works from the stored
 * state. Changes of theme, language or the current book, and the arrival of the cover's picture,
 * take the same path. Whether a picture is there decides the colours of both card and entry.
 */
#include "gui/kit/main_header_widget.h"

#include "base/config/server_host_config.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/home/home_layout_rules.h"
#include "base/intl/s.h"
#include "base/records/home_page_data_list.h"
#include "base/texts/record_texts.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/book_cover_picture.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kHeaderRadius = 12;
constexpr int kHeaderPadding = 16;
// Covers are decoded for this width whatever the card's size, so a resize only scales the picture
// anew while painting.
constexpr int kCoverDecodeWidth = 1000;

// One switch for all headers. Changing it rebuilds none of them; each reads it at its next
// loadCover().
bool &networkCoversEnabled()
{
    static bool enabled = true;
    return enabled;
}

// These values mean a card without a picture, so loadCover() does not look for one.
bool isPlainCover(const QString &cover)
{
    return cover.isEmpty() || cover == QLatin1String("-") || cover == QLatin1String("--");
}

// The book entry: the book's name and a right arrow in a pill; a tap calls `onTap`. While it takes
// taps it is reached by Tab (not taken by a click, so a click leaves no outline), outlined while
// it has the keys, and Return, Enter or Space call `onTap` as a tap does.
class HeaderBookEntry : public QWidget
{
public:
    explicit HeaderBookEntry(QLabel *name)
    {
        guardOwnDoubleClicks(this);
        setObjectName(QStringLiteral("headerBookEntry"));
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QHBoxLayout(this);
        // The wide right margin keeps the name off the arrow, which is painted, not laid out: it
        // starts 20 from the right edge, 2 past the name's room.
        layout->setContentsMargins(10, 4, 22, 4);
        layout->setSpacing(0);
        // Lets clicks on the name through to the entry, which handles the taps.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(name);
        setTappable(true);
    }
    bool white = false;
    std::function<void()> onTap;

    void setTappable(bool tappable)
    {
        tappable_ = tappable;
        setFocusPolicy(tappable ? Qt::TabFocus : Qt::NoFocus);
        // A new focus policy does not take away focus already held, so the outline would stay on
        // an entry that ignores taps.
        if (!tappable && hasFocus())
            clearFocus();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        const QColor back = white ? QColor(255, 255, 255, 51) : theme.canvasColor;
        painter.setPen(Qt::NoPen);
        painter.setBrush(back);
        painter.drawRoundedRect(QRectF(rect()), 24, 24);
        const QRectF arrow(width() - 20, (height() - 16) / 2.0, 16, 16);
        Icons::paint(&painter, arrow, Icons::kChevronRight, white ? Qt::white : theme.textMain);
        // White over a picture, where the brand colour may not stand out.
        if (hasKeyboardFocus(this))
            paintFocusOutline(painter, QRectF(rect()), 24, white ? QColor(Qt::white) : QColor());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the pill, after dragging off it, is not a tap.
        if (tappable_ && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isPressKey(event)) {
            QWidget::keyPressEvent(event);
            return;
        }
        // Taken even while taps are off, so the key does not reach the parent.
        event->accept();
        if (tappable_ && onTap)
            onTap();
    }

private:
    bool tappable_ = true;
};

} // namespace

MainHeaderWidget::MainHeaderWidget(UserSession &session, QWidget *parent)
    : QWidget(parent)
    , session_(session)
    , period_(DateFilter::newMonthFilter())
    , bookName_(new QLabel)
{
    setObjectName(QStringLiteral("mainHeader"));
    bookEntry_ = new HeaderBookEntry(bookName_);
    bookEntry_->setParent(this);
    bookEntry_->setAccessibleName(S::current().a11y_book_entry_button());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts that the card's height follows from its width through heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumHeight(100);
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { rebuild(); });
    // A picture fetched after the card was built: the book entry turns to its look over a
    // picture too (white on a translucent pill), not only the card's own texts.
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this,
        [this](const QString &address) {
            // The cache is shared, so pictures for other addresses arrive here too and are passed
            // over.
            if (address == coverInUse())
                rebuild();
        });
    initState();
    rebuild();
}

MainHeaderWidget::~MainHeaderWidget()
{
    dispose();
}

void MainHeaderWidget::setNetworkCoversEnabled(bool enabled)
{
    networkCoversEnabled() = enabled;
}

BaseState::EventMap MainHeaderWidget::initEventBus()
{
    return { BookEvents::onSubmitted([this](const Book &book) {
        // The card shows just the current book, so edits to another one change nothing here.
        if (book.bookId == session_.currentBookId())
            rebuild();
    }) };
}

void MainHeaderWidget::setList(const HomePageDataList &list)
{
    // The figures are taken out once; later changes to the list show only after another setList().
    period_ = list.dateFilter;
    balance_ = list.getYuE();
    income_ = list.totalIncome();
    spend_ = list.totalSpend();
    rebuild();
}

void MainHeaderWidget::setCover(const QString &cover)
{
    cover_ = cover;
    rebuild();
}

void MainHeaderWidget::setPreview(bool preview)
{
    preview_ = preview;
    rebuild();
}

void MainHeaderWidget::setOnBookEntry(std::function<void()> onBookEntry)
{
    // The cast holds because the constructor makes bookEntry_ as this type. No rebuild is needed,
    // as the entry reads onTap at the moment of a tap.
    static_cast<HeaderBookEntry *>(bookEntry_)->onTap = std::move(onBookEntry);
}

QString MainHeaderWidget::coverInUse() const
{
    const QString resHost = ServerHostConfig::getResUrl(QString());
    // The order matters: signed out, the default cover wins even over one given to setCover().
    // Signed in, a given cover counts unless it is null, so an empty one makes the card plain
    // while a null one goes back to the book's own.
    if (!session_.signedIn())
        return Book::defaultCover(resHost);
    if (!cover_.isNull())
        return cover_;
    return session_.currentBook().getCover(resHost);
}

bool MainHeaderWidget::hasImageCover() const
{
    // An address alone is not enough: without a decoded picture the card keeps its plain colours,
    // as white texts would be lost on a light card.
    return !isPlainCover(coverInUse()) && !coverImage_.isNull();
}

QString MainHeaderWidget::balanceLabelText() const
{
    return HomeLayoutRules::mainHeaderLabels(period_).balance;
}

QString MainHeaderWidget::balanceText() const
{
    return formatMoney(balance_, -1, CurrencySigns::getCommonCurrencySign());
}

QString MainHeaderWidget::bottomLineText() const
{
    const HomeLayoutRules::HeaderLabels labels = HomeLayoutRules::mainHeaderLabels(period_);
    const QString sign = CurrencySigns::getCommonCurrencySign();
    return labels.income + QStringLiteral(": ") + formatMoney(income_, -1, sign)
        + QStringLiteral("  ") + labels.spend + QStringLiteral(": ")
        + formatMoney(spend_, -1, sign);
}

QString MainHeaderWidget::bookNameText() const
{
    return bookName_->text();
}

int MainHeaderWidget::heightForWidth(int width) const
{
    return qRound(width / kAspectRatio);
}

QSize MainHeaderWidget::sizeHint() const
{
    return { 347, 140 };
}

void MainHeaderWidget::rebuild()
{
    // Comes first because hasImageCover() below looks at the image loaded here; later, the entry
    // would be coloured for the previous cover.
    loadCover();
    const bool signedIn = session_.signedIn();
    const Book book = session_.currentBook();
    bookName_->setText(RecordTexts::bookName(book));
    auto *entry = static_cast<HeaderBookEntry *>(bookEntry_);
    entry->white = hasImageCover();
    entry->setTappable(!preview_);
    TextStyle nameStyle = AppTheme::current().bodySmall;
    nameStyle.color = entry->white ? QColor(Qt::white) : AppTheme::current().textMain;
    styleText(bookName_, nameStyle);
    bookEntry_->setVisible(signedIn && !preview_);
    // Sized after the name and its font are set and moved after that, since its place depends on
    // its width: on a card 347 wide an entry 90 wide goes to x = 347 - 16 - 90 = 241.
    bookEntry_->adjustSize();
    bookEntry_->move(width() - kHeaderPadding - bookEntry_->width(), kHeaderPadding);
    // The figures are painted, not held in labels, so this name is what carries them to a screen
    // reader.
    setAccessibleName(S::current().a11y_home_header_image() + QStringLiteral(": ")
        + balanceLabelText() + QLatin1Char(' ') + balanceText() + QLatin1Char(' ')
        + bottomLineText());
    update();
}

void MainHeaderWidget::loadCover()
{
    const QString cover = coverInUse();
    loadedCover_ = cover;
    if (isPlainCover(cover)) {
        coverImage_ = QImage();
        ownCover_ = false;
        return;
    }
    // A picture cover shows the default cover until (and unless) its own picture is there.
    const QSize decode(kCoverDecodeWidth, qRound(kCoverDecodeWidth / kAspectRatio));
    // Packaged pictures load even with network covers off; any other address is then replaced by a
    // null string and not handed on.
    const bool packaged = cover.startsWith(QLatin1String("assets/"));
    coverImage_ = BookCoverPicture::image(
        packaged || networkCoversEnabled() ? cover : QString(), decode, &ownCover_);
}

QRectF MainHeaderWidget::stripRect() const
{
    // With a font 15 high the strip is 31 over a picture and 47 on a plain card, where the centred
    // line therefore sits higher above the edge.
    const double stripHeight
        = hasImageCover() ? 16 + fontMetrics().height() : 32 + fontMetrics().height();
    return QRectF(0, height() - stripHeight, width(), stripHeight);
}

void MainHeaderWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ThemeData &theme = AppTheme::current();
    const QRectF card = QRectF(rect());
    QPainterPath clip;
    clip.addRoundedRect(card, kHeaderRadius, kHeaderRadius);
    // Set before anything is drawn, so the picture, the overlay and the bottom strip all keep the
    // rounded corners.
    painter.setClipPath(clip);
    const bool image = hasImageCover();
    if (image) {
        // The picture fills the card (cropped to its proportion), multiplied by the overlay.
        const QSizeF scaled
            = QSizeF(coverImage_.size()).scaled(card.size(), Qt::KeepAspectRatioByExpanding);
        // A 1000 x 500 picture on a 347 x 140 card is scaled to 347 x 173.5 and starts at y =
        // -16.75, so equal parts are cut off above and below.
        const QRectF target((card.width() - scaled.width()) / 2,
            (card.height() - scaled.height()) / 2, scaled.width(), scaled.height());
        painter.drawImage(target, coverImage_);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(card, FontConfigs::getImageOverlay(theme.isDark()));
        // Has to be undone before the texts: white multiplied with the picture would leave it
        // unchanged and the texts unseen.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.fillRect(card, theme.cardColor);
    }
    // A preview shows the cover alone, without figures or strip.
    if (preview_)
        return;

    const QColor main = image ? QColor(Qt::white) : theme.textMain;
    const QColor caption = image ? QColor(Qt::white) : theme.textCaption;
    // The balance label over the balance.
    QFont small = theme.bodySmall.font();
    painter.setFont(small);
    painter.setPen(caption);
    const QFontMetricsF smallMetrics(small);
    const double left = kHeaderPadding;
    double y = kHeaderPadding;
    painter.drawText(QRectF(left, y, width() / 2.0, smallMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, balanceLabelText());
    y += smallMetrics.height() + 2;
    QFont big = theme.bodyLarge.font();
    big.setPixelSize(22);
    big.setWeight(QFont::Bold);
    painter.setFont(big);
    painter.setPen(main);
    const QFontMetricsF bigMetrics(big);
    // The balance ends 8 before a visible entry: 347 - 32 - 98 = 217 beside one 90 wide, 315
    // without it.
    const double balanceWidth
        = width() - 2 * kHeaderPadding - (bookEntry_->isVisible() ? bookEntry_->width() + 8 : 0);
    painter.drawText(QRectF(left, y, balanceWidth, bigMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        bigMetrics.elidedText(balanceText(), Qt::ElideRight, balanceWidth));

    // The bottom strip: darkened over a picture.
    const QRectF strip = stripRect();
    if (image)
        painter.fillRect(strip, QColor(0, 0, 0, 51));
    painter.setFont(small);
    painter.setPen(main);
    const QRectF line = strip.adjusted(kHeaderPadding, 0, -8, 0);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
        smallMetrics.elidedText(bottomLineText(), Qt::ElideRight, line.width()));
}

void MainHeaderWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout places the entry, so it has to be moved whenever the width changes.
    bookEntry_->move(width() - kHeaderPadding - bookEntry_->width(), kHeaderPadding);
}

void MainHeaderWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The book's name and the card's accessible name are stored texts and have to be made again in
    // the new language.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

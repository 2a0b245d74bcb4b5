/*
 * Measures and paints the year card from a config, a theme and an avatar address. The geometry
 * comes from metrics, which derives margins, header, tiles and footer from a width;
 * heightForWidth, resizeEvent and paintEvent each call it afresh, so the height given to the
 * layout and the drawing agree as long as both use the same numbers. Tile texts are fitted by the
 * same function when they are measured and when they are drawn. The avatar is a child widget and
 * not part of the painting, so setCard and resizeEvent create and place it.
 */
#include "gui/yearcard/year_card_widget.h"

#include "base/intl/s.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"
#include "gui/user_info/avatar_widget.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGap = 12;
constexpr int kFooterPad = 16;

// The pixel size is set on the font itself because wrappedHeight reads pixelSize() back, which is
// -1 for a font sized in points.
QFont cardFont(int pixelSize, bool bold)
{
    QFont font = TextStyle { .pixelSize = pixelSize }.font();
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

} // namespace

QFont YearCardWidget::fittedFont(
    const QString &text, int pixelSize, bool bold, int minPixelSize, int width)
{
    QFont font = cardFont(pixelSize, bold);
    // Each round measures the font of the round before and steps down if it is too wide. From 20
    // down to 12, the 13 px font is the last one measured; the 12 px font is returned unmeasured,
    // so the caller still has to cut the text.
    for (int size = pixelSize - 1;
         size >= minPixelSize && QFontMetrics(font).horizontalAdvance(text) > width; --size)
        font = cardFont(size, bold);
    return font;
}

namespace {

// `text` broken at its line-break chances (blanks; between Han characters) into lines of `width`
// in `font`, each without its edge blanks.
QStringList breakLines(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // WordWrap keeps a word whole even when it is wider than the line, so a returned line may be
    // wider than `width`. wrapTileText checks for that.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // A line needs its width before the next createLine, which starts where the line before it
    // ended.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// A tile's text in `width`: one line from `oneLine.first` down to `oneLine.second` px (a text
// without blanks down to `twoLines.second`), else two
// lines from `twoLines.first` down to `twoLines.second` px, else the smallest two lines cut with
// an ellipsis (the second holding the rest).
YearCardWidget::TileLabel wrapTileText(const QString &text, int width, bool bold,
    std::pair<int, int> oneLine, std::pair<int, int> twoLines)
{
    // A text without blanks (Chinese) keeps one line as long as two lines may shrink, so that it
    // never leaves a character alone on a second line.
    const int leastOneLine = text.contains(QLatin1Char(' ')) ? oneLine.second : twoLines.second;
    // With a label's sizes, { 13, 12 } and { 13, 10 }, a text with blanks tries one line at 13 and
    // 12 px and then goes on to two lines, while a text without blanks tries one line at 13, 12,
    // 11 and 10 px. An empty text fits at once and gives one empty line.
    for (int size = oneLine.first; size >= leastOneLine; --size) {
        const QFont font = cardFont(size, bold);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            return { font, { text } };
    }
    // Two lines are not enough to accept a size, as one of them may hold a single word wider than
    // the tile.
    const auto fits = [width](const QStringList &lines, const QFont &font) {
        const QFontMetricsF metrics(font);
        return std::all_of(lines.begin(), lines.end(),
            [&](const QString &line) { return metrics.horizontalAdvance(line) <= width; });
    };
    // Runs from the largest size down, so the first match is the largest font that holds the text
    // in two lines.
    for (int size = twoLines.first; size >= twoLines.second; --size) {
        const QFont font = cardFont(size, bold);
        const QStringList lines = breakLines(text, font, width);
        if (lines.size() <= 2 && fits(lines, font))
            return { font, lines };
    }
    // Nothing holds it: the first line as it breaks, the rest on the second, each cut to fit.
    const QFont font = cardFont(twoLines.second, bold);
    const QFontMetrics metrics(font);
    const QStringList lines = breakLines(text, font, width);
    const QString first = lines.value(0);
    // The rest is cut from the text itself and not taken from the second line: a text that breaks
    // into three lines keeps the words of the third, and the ellipsis falls where the width ends.
    const QString rest = text.mid(text.indexOf(first) + first.size()).trimmed();
    QStringList cut { metrics.elidedText(first, Qt::ElideRight, width) };
    // A single overlong word leaves no rest, and the result is one cut line.
    if (!rest.isEmpty())
        cut << metrics.elidedText(rest, Qt::ElideRight, width);
    return { font, cut };
}

} // namespace

YearCardWidget::TileLabel YearCardWidget::tileLabel(const QString &label, int width)
{
    return wrapTileText(label, width, false, { 13, 12 }, { 13, 10 });
}

YearCardWidget::TileLabel YearCardWidget::tileValue(const QString &value, int width)
{
    // With 13 at both ends of the second pair there is one try at two lines, and the least size on
    // one line is 13 with or without blanks.
    return wrapTileText(value, width, true, { 16, 13 }, { 13, 13 });
}

int YearCardWidget::titleRoom(int cardWidth)
{
    // The limit of 375, the margins and the avatar sizes are those of metrics and have to change
    // together with them, or the title would be fitted to a room the card does not have. With an
    // outer avatar of 88, a card 400 wide leaves 400 - 48 - 88 - 12 - 48 = 204.
    const bool small = cardWidth <= 375;
    const int side = small ? 16 : 24;
    const int avatarOuter = AvatarWidget::outerSize(small ? 56 : 64);
    // The stars take 4 of space, the 12 star and the 32 star drawn from 12 past the title's end.
    return std::max(0, cardWidth - 2 * side - avatarOuter - 12 - (4 + 12 + 32));
}

QFont YearCardWidget::titleFont(const QString &title, int cardWidth)
{
    return fittedFont(title, 20, true, 12, titleRoom(cardWidth));
}

int YearCardWidget::tileTextWidth(int tileWidth)
{
    // 12 of padding, the 24 icon, 8 of space; 8 of padding at the right.
    return tileWidth - 12 - 24 - 8 - 8;
}

namespace {

// The height of a tile's value and label, one above the other.
int tileTextHeight(const CardDataItem &item, int width)
{
    const YearCardWidget::TileLabel value = YearCardWidget::tileValue(item.value, width);
    const YearCardWidget::TileLabel label = YearCardWidget::tileLabel(item.label, width);
    // paintEvent steps down by the same amounts: height() for a value line, 2 between the two
    // texts, lineSpacing() for a label line. If one side changes alone, the texts are no longer
    // centred.
    return int(value.lines.size()) * QFontMetrics(value.font).height() + 2
        + int(label.lines.size()) * QFontMetrics(label.font).lineSpacing();
}

int wrappedHeight(const QString &text, const QFont &font, int width)
{
    // Counts the wrapped lines and gives each 1.5 times the pixel size: two lines at 16 px take
    // 48. The 10000 leaves room for the wrapping, and both max calls guard the edges, a width of
    // zero or less and an empty text, which still counts as one line.
    const QFontMetrics fm(font);
    const QRect box
        = fm.boundingRect(QRect(0, 0, std::max(1, width), 10000), Qt::TextWordWrap, text);
    const int lines = std::max(1, int(std::lround(double(box.height()) / fm.lineSpacing())));
    return int(std::ceil(lines * font.pixelSize() * 1.5));
}

} // namespace

YearCardWidget::YearCardWidget(QWidget *parent)
    : QWidget(parent)
    , theme_(YearCardTheme::getTheme(0))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts that the height depends on the width, so that they ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The config is stored first because metrics reads it. The avatar is rebuilt only when there is
// none or its address changed, so a switch of theme or totals keeps the widget and its picture.
void YearCardWidget::setCard(
    const YearCardConfig &config, const YearCardTheme &theme, const QString &avatar)
{
    config_ = config;
    theme_ = theme;
    if (!avatar_ || avatar != avatarAddress_) {
        delete avatar_;
        avatarAddress_ = avatar;
        const Metrics m = metrics(std::max(width(), 1));
        avatar_ = new AvatarWidget(Qt::white, m.avatar, avatar, this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        avatar_->show();
    }
    // New figures can change the height of the tiles, so the layout has to ask for the height
    // again.
    updateGeometry();
    // Called directly because the size may stay the same, and then no resize event would place a
    // new avatar. The handler must therefore not touch its event argument, which is null here.
    resizeEvent(nullptr);
    update();
}

QString YearCardWidget::glyphOf(const QString &picture)
{
    static const QHash<QString, QString> glyphs = {
        { QStringLiteral("year_card_spend"), QStringLiteral("payments") },
        { QStringLiteral("year_card_income"), QStringLiteral("savings") },
        { QStringLiteral("year_card_max_category3"), QStringLiteral("local_fire_department") },
        { QStringLiteral("year_card_min_category2"), QStringLiteral("eco") },
        { QStringLiteral("year_card_max_spend"), QStringLiteral("arrow_upward") },
        { QStringLiteral("year_card_min_spend"), QStringLiteral("arrow_downward") },
        { QStringLiteral("year_card_count"), QStringLiteral("receipt_long") },
        { QStringLiteral("year_card_record2"), QStringLiteral("event_available") },
        { QStringLiteral("year_card_type_rich"), QStringLiteral("emoji_events") },
        { QStringLiteral("year_card_type_zero"), QStringLiteral("balance") },
        { QStringLiteral("year_card_type_poor"), QStringLiteral("fitness_center") },
    };
    // Takes the part after the last slash up to its first dot: "a/b/year_card_count.png" gives
    // "year_card_count" and so "receipt_long". A name not in the table gets the star.
    const QString base = picture.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    return glyphs.value(base, QStringLiteral("star"));
}

YearCardWidget::Metrics YearCardWidget::metrics(int width) const
{
    Metrics m;
    m.small = width <= 375;
    m.side = m.small ? 16 : 24;
    m.headerTop = m.small ? 24 : 36;
    m.avatar = m.small ? 56 : 64;
    m.avatarOuter = AvatarWidget::outerSize(m.avatar);
    const int textWidth = width - 2 * m.side - m.avatarOuter - 12;
    m.lineHeight = wrappedHeight(config_.registrationLine(), cardFont(16, true), textWidth);
    const int textHeight = 30 + (m.small ? 4 : 12) + m.lineHeight;
    // The taller of the texts and the avatar decides. At a width of 400 with an outer avatar of
    // 88, a one-line registration text needs 30 + 12 + 24 = 66, so the header is 72 + 88 = 160;
    // with two lines the texts need 90 and it is 162.
    m.headerHeight = 2 * m.headerTop + std::max(textHeight, m.avatarOuter);
    m.tileWidth = (width - 2 * m.side - kGap) / 2;
    // A width of 400 gives tiles of 170 by 65 (170 / 2.6), a width of 375 gives 165 by 55 (165 /
    // 3).
    m.tileHeight = int(std::lround(m.tileWidth / (m.small ? 3.0 : 2.6)));
    // Taller where a label takes two lines, so that they keep some space above and below.
    const QList<CardDataItem> items = config_.getItems();
    // The tallest text sets the height for every tile, so that the rows stay even; the 16 leaves
    // at least 8 above and 8 below.
    for (const CardDataItem &item : items)
        m.tileHeight
            = std::max(m.tileHeight, tileTextHeight(item, tileTextWidth(m.tileWidth)) + 16);
    const int rows = int((items.size() + 1) / 2);
    // Seven items make four rows. The 24 is the space under the last row, as the first row starts
    // right at the header's end.
    m.gridHeight = rows * m.tileHeight + std::max(0, rows - 1) * kGap + 24;
    m.footerHeight = 2 * kFooterPad + QFontMetrics(cardFont(18, true)).height();
    return m;
}

int YearCardWidget::heightForWidth(int width) const
{
    const Metrics m = metrics(width);
    return m.headerHeight + m.gridHeight + m.footerHeight;
}

QSize YearCardWidget::sizeHint() const
{
    return { 400, heightForWidth(400) };
}

void YearCardWidget::resizeEvent(QResizeEvent *)
{
    if (!avatar_)
        return;
    const Metrics m = metrics(width());
    // The diameter changes when the width crosses 375, in either direction.
    if (avatar_->diameter() != m.avatar) {
        // A small phone's card takes the smaller avatar.
        const QString address = avatar_->address();
        delete avatar_;
        avatar_ = new AvatarWidget(Qt::white, m.avatar, address, this);
        avatar_->show();
    }
    // The avatar hangs on the right margin, so it moves with every change of width.
    avatar_->move(width() - m.side - m.avatarOuter, m.headerTop);
}

void YearCardWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Metrics m = metrics(width());
    // White goes first, so that a background colour with some transparency lies on white and not
    // on whatever is behind the card.
    p.fillRect(rect(), Qt::white);
    p.fillRect(rect(), theme_.bgColor);

    // Header: "2024 Yearly Report" with two stars, then the registration line.
    const QString title
        = QString::number(config_.year) + QLatin1Char(' ') + S::current().share_card_title_year();
    // Smaller on a narrow card, so that neither the title nor its stars run under the avatar.
    const QFont font = titleFont(title, width());
    const QFontMetrics titleMetrics(font);
    // Takes effect only when the title is too wide even at the smallest size of titleFont.
    const QString shownTitle = titleMetrics.elidedText(title, Qt::ElideRight, titleRoom(width()));
    p.setFont(font);
    p.setPen(theme_.mainColor);
    const int textLeft = m.side;
    const int textWidth = width() - 2 * m.side - m.avatarOuter - 12;
    const QRect titleRect(textLeft, m.headerTop, textWidth, 30);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, shownTitle);
    // Measured on the shown title, so the stars follow a cut title too.
    const int titleEnd = textLeft + titleMetrics.horizontalAdvance(shownTitle) + 4;
    Icons::paint(
        &p, QRectF(titleEnd, m.headerTop + 14, 12, 12), QStringLiteral("star"), theme_.mainColor);
    Icons::paint(&p, QRectF(titleEnd + 12, m.headerTop - 2, 32, 32), QStringLiteral("star"),
        theme_.mainColor);
    p.setFont(cardFont(16, true));
    // The 30 of the title and the gap under it are the ones metrics counted into the header's
    // height.
    const QRect lineRect(textLeft, m.headerTop + 30 + (m.small ? 4 : 12), textWidth, m.lineHeight);
    p.drawText(
        lineRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, config_.registrationLine());

    // Tiles.
    const QList<CardDataItem> items = config_.getItems();
    // Fills the rows from left to right: item 3 goes to row 1, column 1. An odd count leaves the
    // last place on the right empty.
    for (int i = 0; i < items.size(); ++i) {
        const int row = i / 2;
        const int col = i % 2;
        const QRect tile(m.side + col * (m.tileWidth + kGap),
            m.headerHeight + row * (m.tileHeight + kGap), m.tileWidth, m.tileHeight);
        QPainterPath path;
        path.addRoundedRect(tile, 12, 12);
        p.fillPath(path, theme_.tileColor());
        const QRectF icon(tile.left() + 12, tile.center().y() - 12, 24, 24);
        Icons::paint(&p, icon, glyphOf(items[i].icon), theme_.valueColor());
        const int left = int(icon.right()) + 8;
        const int available = tileTextWidth(tile.width());
        // The value over its label (each one or two lines), the two centred in the tile.
        const TileLabel value = tileValue(items[i].value, available);
        const TileLabel label = tileLabel(items[i].label, available);
        const QFontMetrics valueMetrics(value.font);
        const QFontMetrics labelMetrics(label.font);
        // metrics made the tile at least 16 taller than its texts, so this offset is 8 or more.
        int y = tile.top() + (tile.height() - tileTextHeight(items[i], available)) / 2;
        p.setFont(value.font);
        p.setPen(theme_.valueColor());
        for (const QString &line : value.lines) {
            p.drawText(QRect(left, y, available, valueMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter, line);
            y += valueMetrics.height();
        }
        y += 2;
        p.setFont(label.font);
        p.setPen(theme_.secondaryTextColor);
        for (const QString &line : label.lines) {
            p.drawText(QRect(left, y, available, labelMetrics.lineSpacing()),
                Qt::AlignLeft | Qt::AlignVCenter, line);
            y += labelMetrics.lineSpacing();
        }
    }

    // Footer.
    const QRect footer(0, m.headerHeight + m.gridHeight, width(), m.footerHeight);
    p.fillRect(footer, theme_.footerColor());
    const QColor onSecondary = AppTheme::current().colorScheme.onSecondary;
    p.setPen(onSecondary);
    p.setFont(cardFont(18, true));
    const QRect inner = footer.adjusted(m.side, 0, -m.side, 0);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, S::current().app_name());
    p.setFont(cardFont(13, false));
    p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, S::current().app_slogan());
}

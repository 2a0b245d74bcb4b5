#pragma once

#include "gui/theme/app_theme.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainterPath>

#include <optional>

class QPainter;

// The shared decoration of the view kit: corner radii, card backgrounds, the colours and text
// styles that several views take, and the soft shadows. Nothing here holds state: each builds a
// value from its arguments and the current theme.

// --- Colours ---------------------------------------------------------------------------------

// The colour of an amount of `billType` (red and green by the user's money-colour switch, blue
// for reimbursements, grey for refunds, the body text colour otherwise). `isDark` picks the
// dark-theme shades.
QColor getBillColor(int billType, bool isDark = false);
// True when the theme in use is dark.
bool isDarkTheme();

// The orange of warnings in running text (a lighter one on the dark theme).
QColor warningColor(bool isDark = false);
// `color` with its opacity multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);
// The contrast ratio of two opaque colours (1 to 21, as the web accessibility guidelines
// measure it).
double contrastRatio(const QColor &a, const QColor &b);
// The text colour that reads best on `background`: white or the light theme's main text colour,
// whichever contrasts more (white on red or blue, dark text on orange or yellow).
QColor readableTextColorOn(const QColor &background);

// --- Corners and backgrounds -----------------------------------------------------------------

// Corner radii, clockwise from the top left.
struct CornerRadii
{
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
    bool operator==(const CornerRadii &) const = default;
};

// Radii of `size` on the top corners when `onlyTop`; else on the bottom corners when
// `onlyBottom`; else the left ones when `onlyLeft`; else the right ones when `onlyRight`; else
// all four.
struct RoundCornerOptions
{
    bool onlyBottom = false;
    bool onlyLeft = false;
    bool onlyRight = false;
    bool onlyTop = false;
    double size = 8;
};
CornerRadii buildRoundCorner(const RoundCornerOptions &options = {});

// The outline of `rect` with `radii`.
QPainterPath roundedPath(const QRectF &rect, const CornerRadii &radii);

// A filled, rounded background: paint it in a paint event.
struct CardBackground
{
    QBrush fill {};
    CornerRadii radii {};
    // An outline, none when its colour is invalid.
    QColor border {};
    void paint(QPainter *painter, const QRectF &rect) const;
};

struct CardBgOptions
{
    // Invalid: the theme's surface colour.
    QColor bgColor {};
    double cornerSize = 8;
    // When set, fills instead of the colour.
    std::optional<QBrush> gradient {};
    bool onlyBottom = false;
    bool onlyTop = false;
};
CardBackground buildCardBg(const CardBgOptions &options = {});
CardBackground buildCardBgRoundTop();
CardBackground buildCardBgRoundBottom();

// The shape of option rows: all corners `corner`; or only the top, bottom, left or right ones
// rounded 8.
CornerRadii buildOptionBg(double corner = 8);
CornerRadii buildOptionBgTop();
CornerRadii buildOptionBgBottom();
CornerRadii buildOptionBgLeft();
CornerRadii buildOptionBgRight();

// --- Shadows ---------------------------------------------------------------------------------

// The soft shadow under a round floating button: four faint black rings, a little lower than
// the circle. Paint it before the circle.
void paintCircleShadow(QPainter *painter, const QRectF &circle);

// The shadow above a panel docked at the bottom (top corners rounded 8): the hint colour at 50 %,
// fading out over `blur` above `panel`. Paint it before the panel.
void paintTopEdgeShadow(QPainter *painter, const QRectF &panel, int blur);

// --- Text styles -----------------------------------------------------------------------------

// Amounts in headers: weight 700 at `textSize`.
QFont buildMoneyBoldText(int textSize = 16);
// The small body style, or a style with the given colour and size.
TextStyle buildHintTextStyle(const QColor &color = {}, int fontSize = 0);

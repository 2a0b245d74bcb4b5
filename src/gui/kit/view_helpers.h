#pragma once

#include "gui/theme/app_theme.h"

#include <QAbstractButton>
#include <QBrush>
#include <QColor>
#include <QLineEdit>
#include <QPainterPath>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTimer;

// Small builders that keep the look of the application uniform. None holds state: each builds
// a value or a view from its arguments and the current theme.

// --- Colours -------------------------------------------------------------------------------

// The colour of an amount of `billType` (red and green by the user's money-colour switch, blue
// for reimbursements, grey for refunds, the body text colour otherwise). `isDark` picks the
// dark-theme shades.
QColor getBillColor(int billType, bool isDark = false);
// True when the theme in use is dark.
bool isDarkTheme();

// --- Corners and backgrounds ---------------------------------------------------------------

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
    CornerRadii radii;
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
// rounded 8 (the top variant with an optional border line).
CornerRadii buildOptionBg(double corner = 8);
CornerRadii buildOptionBgTop();
CornerRadii buildOptionBgBottom();
CornerRadii buildOptionBgLeft();
CornerRadii buildOptionBgRight();

// A view that paints a CardBackground behind its children (a card, an option group).
class CardFrame : public QWidget
{
    Q_OBJECT
public:
    explicit CardFrame(CardBackground background = buildCardBg(), QWidget *parent = nullptr);
    void setBackground(const CardBackground &background);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CardBackground background_;
    bool themed_;
};

// --- Lines ------------------------------------------------------------------------------------

// A line in the theme's divider colour, `width` thick (0.5 draws one device pixel).
class DividerLine : public QWidget
{
    Q_OBJECT
public:
    explicit DividerLine(double width = 0.5, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double width_;
};
DividerLine *buildDivider(double width = 0.5);

// `child` with a divider line laid over its bottom edge (or its top edge); `child` itself when
// `enable` is false.
QWidget *divideWidget(
    QWidget *child, bool bottomOrTop = true, bool enable = true, double width = 0.5);

// --- Text styles ------------------------------------------------------------------------------

// Amounts in headers: weight 700 at `textSize`.
QFont buildMoneyBoldText(int textSize = 16);
// The small body style, or a style with the given colour and size.
TextStyle buildHintTextStyle(const QColor &color = {}, int fontSize = 0);

// --- Text fields ------------------------------------------------------------------------------

// The colour of an input border: the theme's error colour on error; the brand blue at 60 % when
// focused; else the hint colour in the dark theme and the divider colour in the light one.
QColor inputBorderColor(bool isError, bool isFocus);

// A text field with the application's borders: outlined with corner radius 8 (the account
// pages' fields) or an underline (plain fields). The border follows focus and the error flag.
class DecoratedLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class Border { Outlined, Underline };
    explicit DecoratedLineEdit(Border border, QWidget *parent = nullptr);

    void setError(bool error);
    bool hasError() const { return error_; }
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyStyle();
    Border border_;
    bool error_ = false;
};

// The field of the sign-in, registration and password pages: a label over an outlined field with
// its hint in size 12.
class AccountInputField : public QWidget
{
    Q_OBJECT
public:
    AccountInputField(const QString &label, const QString &hint, QWidget *parent = nullptr);
    DecoratedLineEdit *field() const { return field_; }
    void setLabel(const QString &label);
    void setHint(const QString &hint);

private:
    QLabel *label_;
    DecoratedLineEdit *field_;
};
AccountInputField *buildAccountInputDecoration(const QString &label, const QString &hint);
DecoratedLineEdit *buildPlainInputField();

// --- Small views --------------------------------------------------------------------------

// A 4-high progress bar of `fraction` (0..1) in `color`, on a track of the hint colour at 15 %,
// with corners of radius 2.
class LinearPercentView : public QWidget
{
    Q_OBJECT
public:
    LinearPercentView(double fraction, const QColor &color, QWidget *parent = nullptr);
    void setFraction(double fraction);
    double fraction() const { return fraction_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double fraction_;
    QColor color_;
};
LinearPercentView *buildLinearPercentView(double fraction, const QColor &color);

// A circle of `background` holding, at 0.6 of its size: the icon glyph when given; else the
// placeholder text (bold) when there is no image address; else the image, tinted. Category icons
// use it with the category's first character as placeholder.
class CircleImage : public QWidget
{
    Q_OBJECT
public:
    // Loads the image at an address and hands it back (the image cache installs one); the
    // default reads local files and resources.
    using ImageLoader = std::function<void(
        const QString &address, QObject *context, std::function<void(const QImage &)> done)>;
    static void setImageLoader(ImageLoader loader);

    CircleImage(int size, const QColor &background, const QString &imageAddress,
        const QColor &foreground, const QString &iconGlyph = {}, const QString &placeHolder = {},
        QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int size_;
    QColor background_;
    QString address_;
    QColor foreground_;
    QString glyph_;
    QString placeHolder_;
    QImage image_;
};
CircleImage *buildCircleImage(int size, const QColor &background, const QString &imageAddress,
    const QColor &foreground, const QString &iconGlyph = {}, const QString &placeHolder = {});

// The floating add button: a round brand-blue button with a plus, a soft shadow, the label as
// its tool tip; a press runs `onPressed`, a long press (or the context menu) `onLongPress`.
class FabButton : public QAbstractButton
{
    Q_OBJECT
public:
    FabButton(std::function<void()> onPressed, std::function<void()> onLongPress,
        const QString &label, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::function<void()> onPressed_;
    std::function<void()> onLongPress_;
    QTimer *longPress_;
    bool longPressed_ = false;
};
FabButton *buildFabButton(
    std::function<void()> onPressed, std::function<void()> onLongPress, const QString &label);

// The title of a sheet: one line in the app bar's title style, 16 of space on every side.
QLabel *buildSheetTitle(const QString &title);

// --- Layout queries -----------------------------------------------------------------------

// The aspect ratio of the statistics charts in the window of `context`.
double getChartRatio(const QWidget *context);

#pragma once

#include "base/yearcard/year_card_config.h"
#include "base/yearcard/year_card_theme.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

class AvatarWidget;

// The year card: on a white ground under the theme's background, the header (the year, "Yearly
// Report", the registration line and the avatar in its two white rings, `AvatarWidget`), the tiles
// of the figures in two columns and the footer with the application's name and slogan. It keeps no
// state: `setCard` gives it the figures and the theme to draw. Its height follows its width
// (`heightForWidth`); a width of at most 375 takes the small phone's tighter spacing.
class YearCardWidget : public QWidget
{
public:
    explicit YearCardWidget(QWidget *parent = nullptr);

    void setCard(const YearCardConfig &config, const YearCardTheme &theme, const QString &avatar);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The icon glyph drawn for a tile's picture name.
    static QString glyphOf(const QString &picture);
    // The card's font for `text` on one line of `width`: its own size, or a smaller one down to
    // `minPixelSize` when the text would not fit (a long English label), so that fewer texts
    // end in an ellipsis.
    static QFont fittedFont(
        const QString &text, int pixelSize, bool bold, int minPixelSize, int width);

    // The width the header's title ("2024 Yearly Report") has on a card `cardWidth` wide: left of
    // the avatar, the two stars after it left out.
    static int titleRoom(int cardWidth);
    // The title's font on such a card: 20 px bold, or smaller down to 12 px when the title would
    // run under the avatar (a small phone's card); past that it is cut with an ellipsis.
    static QFont titleFont(const QString &title, int cardWidth);

    // A tile's label laid out in `width`: one line at 13 px, or smaller down to 12; else wrapped
    // at its blanks (or between Han characters) onto two lines at 13 px, or smaller down to 10
    // ("Lowest Expense Category" on a phone's card). Only a label that two lines at 10 px cannot
    // hold ends in an ellipsis.
    struct TileLabel
    {
        QFont font;
        QStringList lines;
    };
    static TileLabel tileLabel(const QString &label, int width);
    // A tile's value laid out so: bold, one line at 16 px or smaller down to 13; else two lines
    // at 13 px (the verdict "Struggling Year" on a phone's card); past that cut with an ellipsis.
    static TileLabel tileValue(const QString &value, int width);
    // The width of a tile's texts, right of its icon, in a tile `tileWidth` wide.
    static int tileTextWidth(int tileWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Metrics
    {
        bool small = false;
        int side = 24;
        int headerTop = 36;
        int avatar = 64; // the picture's diameter
        int avatarOuter = 88; // with its two rings
        int headerHeight = 0;
        int tileHeight = 0;
        int tileWidth = 0;
        int gridHeight = 0;
        int footerHeight = 0;
        int lineHeight = 0; // the registration line's height at this width
    };
    Metrics metrics(int width) const;

    YearCardConfig config_;
    YearCardTheme theme_;
    AvatarWidget *avatar_ = nullptr;
    QString avatarAddress_;
};

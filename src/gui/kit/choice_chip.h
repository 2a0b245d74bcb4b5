#pragma once

#include <QAbstractButton>

#include <functional>

// A rounded chip of the pickers: a label on the canvas colour, or marked (accent-coloured bold
// text on the accent colour at 20 %, or the `filled` look: white bold text on the accent colour).
// A tap runs the handler, and so do Space and Return while it holds the keys (a Tab stop, outlined
// then).
class NXChoiceChip : public QAbstractButton
{
    Q_OBJECT
public:
    struct Style
    {
        // Marked chips are white on the accent colour instead of accent on a 20 % accent fill.
        bool filled = false;
        // A border in the divider colour (the accent at 20 % when marked).
        bool bordered = false;
        int radius = 8;
        int paddingH = 12;
        int height = 32;
        int fontSize = 14;
        // Unmarked text in the small body style (hint colour, 12).
        bool hintWhenUnmarked = false;
        // Unmarked text in the hint colour at the normal size (it follows a theme change).
        bool hintColourWhenUnmarked = false;
    };

    NXChoiceChip(
        const QString &text, std::function<void()> onTap, Style style, QWidget *parent = nullptr);

    void setMarked(bool marked);
    bool isMarked() const { return marked_; }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont() const;

    std::function<void()> onTap_;
    Style style_;
    bool marked_ = false;
};

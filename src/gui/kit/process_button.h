#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

class ActivityIndicator;

// The named arguments of a process button, in alphabetical order.
struct ProcessButtonArgs
{
    // Invalid: the theme's secondary colour.
    QColor bgColor {};
    bool fullWidth = true;
    // An icon-font glyph before the text (4 of space).
    QString icon {};
    bool loading = false;
    // Invalid: the colour for text on the secondary colour.
    QColor textColor {};
};

// A raised button at least 36 high (as wide as its parent allows when `fullWidth`) that shows
// either its label or, while loading, a 20 x 20 activity indicator in the text colour. A press
// calls `onPressed` only when not loading; the button never looks disabled.
class ProcessButton : public QAbstractButton
{
    Q_OBJECT
public:
    ProcessButton(const QString &text, std::function<void()> onPressed, ProcessButtonArgs args = {},
        QWidget *parent = nullptr);

    bool isLoading() const { return args_.loading; }
    void setLoading(bool loading);
    // Invalid: the theme's secondary colour.
    void setBgColor(const QColor &color)
    {
        args_.bgColor = color;
        update();
    }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor background() const;
    QColor foreground() const;
    std::function<void()> onPressed_;
    ProcessButtonArgs args_;
    ActivityIndicator *indicator_;
};

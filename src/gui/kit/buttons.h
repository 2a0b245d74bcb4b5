#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

// The buttons of the view kit. A button without a press handler is shown disabled and ignores
// presses.

// The base of the kit's buttons: the text, the press handler (a button without one is shown
// disabled and ignores presses), the pointer cursor, hover and keyboard focus, a fixed height.
// Subclasses only size and paint.
class AbsNXButton : public QAbstractButton
{
    Q_OBJECT
public:
    AbsNXButton(
        const QString &text, std::function<void()> onPressed = {}, QWidget *parent = nullptr);

    // Replaces the handler; none disables the button.
    void setOnPressed(std::function<void()> onPressed);

protected:
    // Whether the button holds the keys and the keyboard brought them (`hasKeyboardFocus`): only
    // then do the subclasses draw the focus mark, never after a click or when a page opened by
    // the mouse moved the keys there.
    bool showsKeyboardFocus() const;

private:
    std::function<void()> onPressed_;
};

// The filled main button at the foot of a page (add a bill, record a repayment): corner radius 8,
// the brand blue with white text unless told otherwise, an optional icon before the text.
class NXButtonCommon : public AbsNXButton
{
    Q_OBJECT
public:
    NXButtonCommon(const QString &text, std::function<void()> onPressed = {},
        const QString &icon = {}, const QColor &textColor = {}, const QColor &backgroundColor = {},
        QWidget *parent = nullptr);

    void setIconGlyph(const QString &icon);
    // Invalid: the theme's secondary colour.
    void setBackgroundColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString icon_;
    QColor textColor_;
    QColor backgroundColor_;
};

// A tinted button: text in the tint on the tint at 15 % opacity. `small` variants are at least
// 56 x 32 with the small body text.
class AbsNXColoredButton : public AbsNXButton
{
    Q_OBJECT
public:
    AbsNXColoredButton(const QString &text, std::function<void()> onPressed, bool small,
        QWidget *parent = nullptr);

    bool isSmall() const { return small_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The tint: the theme's error colour unless a subclass says otherwise.
    virtual QColor color() const;
    void paintEvent(QPaintEvent *event) override;

private:
    bool small_;
};

// Secondary actions, in the brand blue.
class NXSecondaryButton : public AbsNXColoredButton
{
    Q_OBJECT
public:
    NXSecondaryButton(const QString &text, std::function<void()> onPressed = {}, bool small = false,
        QWidget *parent = nullptr);
    static NXSecondaryButton *small(const QString &text, std::function<void()> onPressed);

protected:
    QColor color() const override;
};

// Destructive actions, in the theme's error colour.
class NXAlertButton : public AbsNXColoredButton
{
    Q_OBJECT
public:
    NXAlertButton(const QString &text, std::function<void()> onPressed = {}, bool small = false,
        QWidget *parent = nullptr);
    static NXAlertButton *small(const QString &text, std::function<void()> onPressed);
};

// A panel docked at the bottom of a page (the reimbursement page's actions): on the card colour,
// top corners rounded 8, a soft shadow above it.
class BottomPanelWrapper : public QWidget
{
    Q_OBJECT
public:
    explicit BottomPanelWrapper(QWidget *panel, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include "gui/theme/app_theme.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

// The pieces of a dialog of choices: the title on top, one option per choice and the cancel
// option last, with no space around them; the dialog route gives the rounded corners.

// The title in bold and, under it when not empty, the subtitle in the small body style; centred,
// 12 of space on every side, a 0.5 line in the divider colour along the bottom.
class NXSimpleDialogTitle : public QWidget
{
    Q_OBJECT
public:
    NXSimpleDialogTitle(
        const QString &title, const QString &subtitle = QString(), QWidget *parent = nullptr);
};

// One choice: its text centred in `style` (default: the theme's accent colour), 4 of space at
// the sides and 12 above and below, lit while hovered or focused; a press runs `onPressed`; with
// `withDivider` a 0.5 line in the divider colour along the bottom.
//
// In a dialog that offers a setting's values, `setCurrent` marks the option of the value in force:
// its text in bold with a check mark after it, and it reads as checked to assistive technology
// (the other options of such a dialog read as not checked).
class NXSimpleDialogOption : public QAbstractButton
{
    Q_OBJECT
public:
    NXSimpleDialogOption(const QString &text, std::function<void()> onPressed,
        bool withDivider = true, std::optional<TextStyle> style = std::nullopt,
        QWidget *parent = nullptr);

    QSize sizeHint() const override;
    TextStyle textStyle() const;

    void setCurrent(bool current);
    bool isCurrent() const { return isCheckable() && isChecked(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The text in the colour of the small body text (the cancel option).
    bool captionColor_ = false;

private:
    std::function<void()> onPressed_;
    bool withDivider_;
    std::optional<TextStyle> style_;
};

// The last choice: "Cancel" in the colour of the small body text, no line; a press closes the
// dialog that holds it.
class NXSimpleDialogOptionCancel : public NXSimpleDialogOption
{
    Q_OBJECT
public:
    explicit NXSimpleDialogOptionCancel(QWidget *parent = nullptr);
};

#pragma once

#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// The side padding of list rows (half of the list-row style's left and right padding): the
// left and right padding of `OptionGroup`, `NXListTile` and `ListTileWithLongTrailing`.
constexpr int kListRowInset = 16;

// The text styles that every kind of row shares (`OptionItem`, `OptionEditItem`, `OptionGroup`
// (bold), `NXListTile`, `ListTileWithLongTrailing`), so rows of one page read alike: the title in
// the large body style, the subtitle in the small body style, a trailing value in the medium
// body size in the subtitle colour.
TextStyle rowTitleStyle();
TextStyle rowSubTitleStyle();
TextStyle rowValueStyle();

// A trailing value of a row ("Cash", "English"): one line in `rowValueStyle`, right-aligned,
// following the theme.
QLabel *buildRowValue(const QString &text);

// Paints a row background: `decoration` when given (one on the theme's surface colour takes the
// surface colour of the theme in use), else the card colour (with a 0.5 bottom line in the
// divider colour when `bottomLine`).
class RowSurface : public QWidget
{
    Q_OBJECT
public:
    explicit RowSurface(std::optional<CardBackground> decoration = std::nullopt,
        bool bottomLine = false, QWidget *parent = nullptr);

    // Makes the whole row tappable: `onTap` runs on a click anywhere on it, or on Return, Enter or
    // Space once Tab has reached it (outlined; a click does not give it the keys). The second
    // half of a double click is a second tap only after a click of the row's own
    // (`OwnDoubleClick`).
    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return static_cast<bool>(onTap_); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<CardBackground> decoration_;
    bool bottomLine_;
    bool themedFill_;
    std::function<void()> onTap_;
    bool pressed_ = false;
    bool hovered_ = false;
    OwnDoubleClick clicks_;
};

// An option row of an editor: 16 of padding at the sides and 12 above and below, the title with
// the subtitle under it (the row styles; an empty subtitle is not shown), 8 of space and the
// trailing view (a value: `buildRowValue`). Background: `decoration`, else the card colour with a
// 0.5 bottom line. A tap calls `onTap` (none: the row is inert).
class OptionItem : public RowSurface
{
    Q_OBJECT
public:
    OptionItem(const QString &title, QWidget *trailing, const QString &subTitle = QString(),
        std::function<void()> onTap = {}, std::optional<CardBackground> decoration = std::nullopt,
        QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }
    QLabel *subTitleLabel() const { return subTitle_; }

private:
    QLabel *title_;
    QLabel *subTitle_ = nullptr;
};

// The header row of a group of options: the row title in bold (or the view of `titleBuilder`)
// filling the width, then the view of `trailingBuilder`; the list-row inset at the sides, 8
// above and below, `topMargin` above it, on the card colour with only the top corners rounded.
// Hidden from accessibility tools.
class OptionGroup : public QWidget
{
    Q_OBJECT
public:
    explicit OptionGroup(const QString &title = QString(),
        std::function<QWidget *()> titleBuilder = {},
        std::function<QWidget *()> trailingBuilder = {}, double topMargin = 12,
        QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }

private:
    QLabel *title_ = nullptr;
};

/*
 * Builds the popup that lets the user pick the order of a list, out of widgets placed in a `QMenu`
 * through `QWidgetAction`. `popupSortMenu` makes the header and one entry per item, marks the
 * current one and returns without waiting for a choice. A choice goes from the entry's mouse or
 * key handler to `choose`, which triggers the entry's action, and from there through the
 * `triggered` connection to the caller's callback. The menu owns the actions and deletes itself on
 * closing.
 */
#include "gui/cycle/cycle_sort_menu.h"

#include "base/intl/s.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_glyph.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <optional>

namespace {

// The sort menu's header, which cannot be chosen: the title over the subtitle, 48 high.
class SortMenuHeader : public QWidget
{
public:
    SortMenuHeader(const QString &title, const QString &subtitle)
    {
        setMinimumHeight(48);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 4, 20, 4);
        column->setSpacing(0);
        column->addWidget(new ThemedLabel(title, [] { return AppTheme::current().bodyMedium; }));
        column->addWidget(new ThemedLabel(subtitle, [] { return AppTheme::current().bodySmall; }));
    }
};

// One order of the sort menu, drawn by itself so that the current one can take the accent
// colour (a menu draws every plain entry alike). A click or Return chooses it and closes the menu.
class SortMenuEntry : public QWidget
{
public:
    // `current`: whether the list is ordered by this entry's column, in the direction
    // `ascending`, shown as an arrow after its text.
    SortMenuEntry(const QString &text, bool current, bool ascending, QAction *action, QMenu *menu)
        : action_(action)
        , menu_(menu)
    {
        guardOwnDoubleClicks(this);
        setObjectName(QStringLiteral("sortMenuEntry"));
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(20, 8, 20, 8);
        // `current` is captured by value, since the style function outlives the constructor.
        label_ = new ThemedLabel(text, [current] {
            TextStyle style = AppTheme::current().bodyMedium;
            if (current) {
                style.color = AppTheme::current().colorScheme.secondary;
                style.weight = QFont::Medium;
            }
            return style;
        });
        // Mouse events pass through the text to the entry, which handles the release itself.
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label_);
        if (current) {
            row->setSpacing(2);
            auto *arrow = new ThemedGlyph(
                ascending ? Icons::kArrowUpward : Icons::kArrowDownward,
                AppTheme::current().bodyMedium.pixelSize,
                [] { return AppTheme::current().colorScheme.secondary; }, this);
            arrow->setObjectName(QStringLiteral("sortMenuArrow"));
            row->addWidget(arrow);
        }
        row->addStretch(1);
    }

    QLabel *label() const { return label_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse() && !hasFocus())
            return;
        QPainter p(this);
        p.fillRect(rect(), withOpacity(AppTheme::current().colorScheme.secondary, 0.12));
    }
    void enterEvent(QEnterEvent *event) override
    {
        // Hovering takes the focus, so an entry reached by keyboard loses its tint and the keys
        // act on the one under the pointer. After the pointer leaves, the focus, and with it the
        // tint, stays until another widget takes it.
        setFocus(Qt::MouseFocusReason);
        update();
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QWidget::leaveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the entry and released outside chooses nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            choose();
        event->accept();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
            || event->key() == Qt::Key_Space) {
            choose();
            return;
        }
        // The base class ignores other keys, so they go on to the menu.
        QWidget::keyPressEvent(event);
    }

private:
    void choose()
    {
        // Triggered before closing, because closing deletes the menu and the action with it. Both
        // pointers are weak, so a half whose object is already gone is skipped.
        if (action_)
            action_->trigger();
        if (menu_)
            menu_->close();
    }

    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
    QLabel *label_;
};

} // namespace

QMenu *popupSortMenu(QWidget *anchor, const QList<SortMenuItem> &items, const SortFilter &current,
    std::function<void(int)> onTap)
{
    const S &s = S::current();
    auto *menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *header = new QWidgetAction(menu);
    header->setDefaultWidget(
        new SortMenuHeader(s.installment_sort_title(), s.installment_sort_subtitle()));
    header->setEnabled(false);
    menu->addAction(header);
    for (const SortMenuItem &item : items) {
        auto *action = new QWidgetAction(menu);
        action->setText(item.label);
        // Each entry gets the direction, but only the current one shows it: with column 2 current
        // and descending, the entry of column 2 gets the down arrow and the others none.
        action->setDefaultWidget(new SortMenuEntry(
            item.label, item.column == current.column, current.ascending, action, menu));
        QObject::connect(
            action, &QAction::triggered, menu, [onTap, column = item.column] { onTap(column); });
        menu->addAction(action);
    }
    // Puts the menu's lower edge at the anchor's top: a menu 200 high starts 200 above it.
    menu->popup(anchor->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
    return menu;
}

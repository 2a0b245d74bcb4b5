#include "gui/bill/editor/submit_bill_tab_widget.h"

#include "gui/kit/focus_outline.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionTab>

namespace {

constexpr int kSubmitTabFontPx = 16;

} // namespace

SubmitBillTabWidget::SubmitBillTabWidget(
    const QStringList &titles, int current, std::function<void(int index)> onTap, QWidget *parent)
    : QTabBar(parent)
    , onTap_(std::move(onTap))
{
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    QFont tabFont = font();
    tabFont.setPixelSize(kSubmitTabFontPx);
    tabFont.setBold(true);
    setFont(tabFont);
    setFocusPolicy(Qt::TabFocus);
    for (const QString &title : titles)
        addTab(title);
    setCurrentIndex(current);
    keyIndex_ = currentIndex();
    // Connected after: adding the first tab and starting on `current` are no taps.
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        markTab(index);
        if (index >= 0 && onTap_)
            onTap_(index);
    });
}

void SubmitBillTabWidget::initStyleOption(QStyleOptionTab *option, int tabIndex) const
{
    QTabBar::initStyleOption(option, tabIndex);
    // The style's own focus frame would mark the current tab; the outline marks the keys' one.
    option->state &= ~QStyle::State_HasFocus;
}

void SubmitBillTabWidget::paintEvent(QPaintEvent *event)
{
    QTabBar::paintEvent(event);
    if (!hasKeyboardFocus(this) || keyIndex_ < 0 || keyIndex_ >= count())
        return;
    QPainter painter(this);
    paintFocusOutline(painter, QRectF(tabRect(keyIndex_)).adjusted(1, 2, -1, -2), 8);
}

void SubmitBillTabWidget::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    int to = -1;
    switch (plain ? event->key() : 0) {
    case Qt::Key_Left:
        to = keyIndex_ - forward;
        break;
    case Qt::Key_Right:
        to = keyIndex_ + forward;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = count() - 1;
        break;
    default:
        if (isPressKey(event)) {
            event->accept();
            if (keyIndex_ >= 0 && keyIndex_ < count())
                setCurrentIndex(keyIndex_); // the page follows through currentChanged
            return;
        }
        event->ignore(); // Escape and the rest go on to the page
        return;
    }
    event->accept();
    if (to >= 0 && to < count()) // no wrapping past either end, as a desktop tab bar
        markTab(to);
}

void SubmitBillTabWidget::focusInEvent(QFocusEvent *event)
{
    // The keys arrive on the chosen tab, wherever the mark was left last time.
    keyIndex_ = currentIndex();
    QTabBar::focusInEvent(event);
}

void SubmitBillTabWidget::markTab(int index)
{
    if (index == keyIndex_)
        return;
    keyIndex_ = index;
    update();
}

QStringList SubmitBillTabWidget::titles() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << tabText(i);
    return out;
}

void SubmitBillTabWidget::setColors(const QColor &selected, const QColor &unselected)
{
    selected_ = selected;
    unselected_ = unselected;
    setStyleSheet(QStringLiteral(
        // The font goes on the bar, not on its tabs: a tab's size is measured with the bar's
        // font, so a font given to the tabs alone is drawn wider than the room measured for it.
        "QTabBar { background: transparent; font-size: %3px; font-weight: bold; }"
        "QTabBar::tab { background: transparent; border: none; color: %1;"
        " padding: 8px 14px; margin: 0 2px; }"
        "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; }")
                      .arg(unselected.name(), selected.name())
                      .arg(kSubmitTabFontPx));
    // The app bar gives its title widget what it asks for: every tab shows in full.
    ensurePolished();
    setMinimumWidth(sizeHint().width());
}

#include "gui/bill/editor/submit_bill_tab_widget.h"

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
    setFocusPolicy(Qt::NoFocus);
    for (const QString &title : titles)
        addTab(title);
    setCurrentIndex(current);
    // Connected after: adding the first tab and starting on `current` are no taps.
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && onTap_)
            onTap_(index);
    });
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

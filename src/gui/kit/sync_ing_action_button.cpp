/*
 * A watched state and a repeating timer drive this icon button. Each state notice goes through
 * `follow`, which starts or stops the timer and then settles visibility; each tick moves `phase_`
 * on and asks for a repaint, in which `paintFace` draws that step. Visibility is settled again on
 * a change of parent, because a syncing state that came while there was no parent was stored but
 * not shown.
 */
#include "gui/kit/sync_ing_action_button.h"

#include "base/intl/s.h"
#include "base/sync/sync_state.h"
#include "base/utils/toast.h"
#include "gui/kit/activity_indicator.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QTimer>

SyncIngActionButton::SyncIngActionButton(QWidget *parent)
    : IconButton(QString(), parent)
    , spin_(new QTimer(this))
{
    setObjectName(QStringLiteral("syncIngAction"));
    spin_->setInterval(83);
    connect(spin_, &QTimer::timeout, this, [this] {
        // Runs 0 to 11 and wraps; twelve steps of 83 ms make a cycle of 996 ms.
        phase_ = (phase_ + 1) % 12;
        update();
    });
    setIconColor(AppTheme::current().appBarTitle.color);
    setToolTip(S::current().sync_ing());
    setAccessibleName(S::current().sync_ing());
    connect(&AppTheme::instance(), &AppTheme::changed, this,
        [this] { setIconColor(AppTheme::current().appBarTitle.color); });
    connect(this, &QAbstractButton::clicked, this, [] { toast(S::current().sync_ing()); });
    syncStateProvider().watch(this, [this](const SyncState &state) { follow(state.syncing); });
}

void SyncIngActionButton::follow(bool syncing)
{
    // Stored first, as `applyVisibility` reads it.
    syncing_ = syncing;
    if (syncing_)
        spin_->start();
    else
        spin_->stop();
    applyVisibility();
    update();
}

void SyncIngActionButton::applyVisibility()
{
    // Shown only inside its bar: a button without a parent yet would open as a window of its
    // own. It takes its state when it is placed.
    if (parentWidget() || !syncing_)
        setVisible(syncing_);
}

void SyncIngActionButton::paintFace(QPainter *painter, const QRectF &iconRect, const QColor &color)
{
    // A 20 x 20 box about the icon's centre, whatever the icon's size.
    const QRectF spinner(iconRect.center().x() - 10, iconRect.center().y() - 10, 20, 20);
    ActivityIndicator::paintSpinner(painter, spinner, color, phase_);
}

void SyncIngActionButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        setToolTip(S::current().sync_ing());
        setAccessibleName(S::current().sync_ing());
    } else if (event->type() == QEvent::ParentChange) {
        applyVisibility();
    }
    IconButton::changeEvent(event);
}

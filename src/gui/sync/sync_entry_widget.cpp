/*
 * Draws a card that starts a synchronisation by hand and follows its progress until a pull time is
 * stored. Changes of the sync state, the theme or the language lead to refresh(), which reads the
 * stored time and the shared state again and sets the label, the spinner and the card's own
 * visibility. Mouse input takes a separate path: a left release waits out the double-click time
 * before tap(), while a double click cancels that wait and calls doubleTap() at once.
 */
#include "gui/sync/sync_entry_widget.h"

#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/clock.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

SyncEntryWidget::SyncEntryWidget(DataSyncerV2 *syncer, QWidget *parent)
    : QWidget(parent)
    , syncer_(syncer ? *syncer : dataSyncerV2())
    , label_(new QLabel(this))
    , spinner_(new ActivityIndicator(8, this))
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("syncEntry"));
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(label_, 1);
    layout->addWidget(spinner_);
    syncStateProvider().watch(this, [this](const SyncState &) { refresh(); });
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { refresh(); });
}

QString SyncEntryWidget::text(const SyncState &state)
{
    if (!state.syncing)
        return QString::fromUtf8(kIdleText);
    if (state.count <= 0)
        return S::current().sync_ing() + QStringLiteral("...");
    return withParentheses(S::current().sync_ing(), QString::number(state.count))
        + QStringLiteral("...");
}

QString SyncEntryWidget::shownText() const
{
    return label_->text();
}

bool SyncEntryWidget::showsSpinner() const
{
    // isHidden() reports what refresh() last set on the spinner itself, so the answer holds even
    // while the card or its window is not on screen; isVisible() would be false then.
    return !spinner_->isHidden();
}

void SyncEntryWidget::refresh()
{
    // Gone for good once a pull has stored its time.
    if (syncer_.getLastSyncTimeInSec() > 0) {
        setVisible(false);
        return;
    }
    const SyncState &state = syncStateProvider().get();
    styleText(label_, AppTheme::current().bodyMedium);
    label_->setText(text(state));
    spinner_->setVisible(state.syncing);
    setVisible(true);
}

void SyncEntryWidget::tap()
{
    // The comparison is strict: with a last pull at second 100, a tap at 102 gives 2 and shows the
    // toast, while one at 103 gives 3 and starts.
    if (Clock::nowSeconds() - syncer_.getLastSyncTimeInSec() > kTapSpanSec)
        whenDone(syncer_.startSync(true), this, [](bool) {});
    else
        toast(S::current().common_refresh_too_quick());
}

void SyncEntryWidget::doubleTap()
{
    whenDone(syncer_.startSync(true), this, [](bool) {});
}

void SyncEntryWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&p, QRectF(rect()));
}

void SyncEntryWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (doubleClicked_) {
        // The release of a double click's second press.
        doubleClicked_ = false;
        return;
    }
    // Each wait remembers its own number and taps when that number is still current. If this
    // release makes it 5 and a double click then makes it 6, the timer finds 5 against 6 and does
    // nothing.
    const quint64 generation = ++tapGeneration_;
    Timers::singleShot(QApplication::doubleClickInterval(), this, [this, generation] {
        if (generation == tapGeneration_)
            tap();
    });
}

void SyncEntryWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    ++tapGeneration_; // the first tap's wait ends without a tap
    doubleClicked_ = true;
    doubleTap();
}

void SyncEntryWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

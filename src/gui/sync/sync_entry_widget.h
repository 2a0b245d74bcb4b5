#pragma once

#include "base/sync/sync_state.h"

#include <QWidget>

class ActivityIndicator;
class DataSyncerV2;
class QLabel;

// The first-synchronisation card of a signed-in user's main bill list. Once an overall pull time
// is stored it takes no room. Otherwise it reads "点击开始同步" (the same in every language) and
// a tap starts a synchronisation, unless the last pull was 2 s ago or less ("Do not operate
// frequently"); a double tap always asks the synchroniser (whose own throttle still applies).
// While any synchronisation runs it shows "Syncing..." with the records pulled so far and a
// spinner. It starts nothing by itself and reports nothing: the state comes from
// `syncStateProvider`.
class SyncEntryWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kIdleText = "点击开始同步";
    static constexpr qint64 kTapSpanSec = 2;

    // `syncer` null: the application's synchroniser.
    explicit SyncEntryWidget(DataSyncerV2 *syncer = nullptr, QWidget *parent = nullptr);

    // The card's text for `state`.
    static QString text(const SyncState &state);
    QString shownText() const;
    bool showsSpinner() const;

    // What a single and a double tap do (the card tells them apart by the double-click time).
    void tap();
    void doubleTap();
    // Shows the state again (the holder's changes and a new language do it by themselves); the
    // card hides itself once a pull time is stored.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    DataSyncerV2 &syncer_;
    QLabel *label_;
    ActivityIndicator *spinner_;
    // A release waits for a possible second tap; a double click cancels it.
    quint64 tapGeneration_ = 0;
    bool doubleClicked_ = false;
};

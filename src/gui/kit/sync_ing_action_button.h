#pragma once

#include "gui/kit/icon_button.h"

class QTimer;

// The app-bar action that shows a synchronisation at work. While the synchroniser's state
// (`syncStateProvider`, base/sync) says syncing, it is an icon button whose face is a turning
// activity indicator, and a press shows the toast "Syncing..."; otherwise it is hidden and takes
// no room, so the actions after it close up. It only reads the state: it never starts, stops or
// throttles a synchronisation, and follows one started anywhere (the home list's automatic
// refresh, the sync entry).
class SyncIngActionButton : public IconButton
{
    Q_OBJECT
public:
    explicit SyncIngActionButton(QWidget *parent = nullptr);

    bool isSyncing() const { return syncing_; }

protected:
    void paintFace(QPainter *painter, const QRectF &iconRect, const QColor &color) override;
    void changeEvent(QEvent *event) override;

private:
    void follow(bool syncing);
    void applyVisibility();

    QTimer *spin_;
    int phase_ = 0;
    bool syncing_ = false;
};

#pragma once

#include "base/records/asset_snapshot.h"
#include "gui/kit/decoration.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class UserSession;

// One month row of the asset line: the month (with a "Real-time" tag for the live row), the
// month's difference (income colour above 0, expense colour below, grey at 0; "--" for the live
// row) with the tap hint under it when asked, and the balance (the secondary colour for a stored
// or typed month, an arrow in adjust mode).
//
// A tap on the balance explains the live row in a dialog, or, in adjust mode, hands the row to
// `onValue`; a tap on the difference opens the month's bills of the account and then calls
// `onDiff`.
class AssetSnapshotItemWidget : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        std::optional<CornerRadii> shape {};
        bool editable = false;
        bool hint = false;
        std::function<void(const AssetSnapshot &)> onValue {};
        std::function<void()> onDiff {};
    };

    // `session`: the signed-in user whose bills a tap on the change lists.
    AssetSnapshotItemWidget(
        AssetSnapshot row, Options options, UserSession &session, QWidget *parent = nullptr);

    const AssetSnapshot &row() const { return row_; }
    QLabel *monthLabel() const { return month_; }
    QLabel *diffLabel() const { return diff_; }
    QLabel *valueLabel() const { return value_; }
    QLabel *hintLabel() const { return hint_; }

    void tapValue();
    void tapDiff();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AssetSnapshot row_;
    Options options_;
    UserSession &session_;
    QLabel *month_;
    QLabel *diff_;
    QLabel *value_;
    QLabel *hint_ = nullptr;
};

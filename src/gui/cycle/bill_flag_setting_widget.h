#pragma once

#include "base/cycle/bill_flag_setting_state.h"
#include "gui/kit/option_item.h"

#include <functional>
#include <optional>

class NXLabelWidget;
class QHBoxLayout;

// The bill mark row of the repeat task editor and the installment wizard: "Bill Mark", a small
// tag naming the marks the bills will carry and the arrow. A tap opens the bill mark dialog;
// its answer updates the row (while the feature stays on) and is always passed to the host.
class BillFlagSettingWidget : public RowSurface
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(bool featureOn, qint64 flags)>;

    // `userId`: the signed-in user (the dialog's switch-off tells the server).
    BillFlagSettingWidget(std::optional<qint64> flags, int billType, OnChanged onChanged,
        QString userId, QWidget *parent = nullptr);

    const BillFlagSettingState &state() const { return state_; }
    NXLabelWidget *tagLabel() const { return tag_; } // null without marks
    // The dialog answered.
    void onDialogResult(bool featureOn, qint64 flags);
    void openBillFlagDialog();

private:
    void showLabel();

    BillFlagSettingState state_;
    int billType_;
    OnChanged onChanged_;
    QString userId_;
    QHBoxLayout *trailing_;
    NXLabelWidget *tag_ = nullptr;
};

/*
 * Lays out a tappable row whose tag text comes from a state object holding the flags. A tap opens
 * the dialog with the flags now shown; its answer returns through onDialogResult(), which updates
 * the state, rebuilds the tag if needed and then calls the host.
 */
#include "gui/cycle/bill_flag_setting_widget.h"

#include "base/intl/s.h"
#include "gui/billflag/bill_flag_dialog.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/nx_label_widget.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"

#include <QHBoxLayout>
#include <QPointer>

BillFlagSettingWidget::BillFlagSettingWidget(
    std::optional<qint64> flags, int billType, OnChanged onChanged, QString userId, QWidget *parent)
    : RowSurface(std::nullopt, false, parent)
    , state_(flags)
    , billType_(billType)
    , onChanged_(std::move(onChanged))
    , userId_(std::move(userId))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kListRowInset, 12, kListRowInset, 12);
    row->setSpacing(8);
    row->addWidget(
        new ThemedLabel(S::current().bill_flag_title(), [] { return rowTitleStyle(); }), 1);
    // The tag has a layout of its own so that showLabel() can replace it without disturbing the
    // title or the arrow.
    trailing_ = new QHBoxLayout;
    trailing_->setSpacing(4);
    row->addLayout(trailing_);
    row->addWidget(new ArrowIndicatorRightWidget);
    showLabel();
    setOnTap([this] { openBillFlagDialog(); });
}

void BillFlagSettingWidget::showLabel()
{
    delete tag_;
    // Cleared before the early return, so tagLabel() gives null rather than a deleted widget when
    // there is no label.
    tag_ = nullptr;
    const QString label = state_.label();
    if (label.isEmpty())
        return;
    tag_ = new NXLabelWidget(label);
    trailing_->addWidget(tag_);
}

void BillFlagSettingWidget::onDialogResult(bool featureOn, qint64 flags)
{
    // Comparing what is shown before and after spares a rebuild when the answer changes nothing
    // visible.
    const qint64 before = state_.shown();
    state_.answer(featureOn, flags);
    if (state_.shown() != before)
        showLabel();
    if (onChanged_)
        onChanged_(featureOn, flags);
}

void BillFlagSettingWidget::openBillFlagDialog()
{
    // The answer may come after this row is deleted; the guarded pointer is then null and the
    // answer is dropped.
    QPointer<BillFlagSettingWidget> self(this);
    auto *dialog = new BillFlagDialog(
        state_.shown(), billType_,
        [self](bool on, qint64 bits) {
            if (self)
                self->onDialogResult(on, bits);
        },
        userId_);
    showSheet(this, dialog);
}

#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The bill mark row of the repeat task editor and the installment wizard without its view: the
// marks it shows (bits of a bill's flag: 1 not counted in income and expense, 2 not counted in
// the budget) and their label.
class BillFlagSettingState
{
public:
    explicit BillFlagSettingState(std::optional<qint64> flags)
        : shown_(flags.value_or(0))
    { }

    qint64 shown() const { return shown_; }
    // "Exclude from I&E & Budget", "Exclude from Income & Expense", "Exclude from Budget", or
    // empty (no label) for no mark.
    QString label() const { return labelOf(shown_); }
    static QString labelOf(qint64 flags);

    // The mark dialog answered: while the feature stays on the row shows the answered marks;
    // switched off it keeps what it showed (the host drops the marks).
    void answer(bool featureOn, qint64 flags)
    {
        if (featureOn)
            shown_ = flags;
    }

private:
    qint64 shown_;
};

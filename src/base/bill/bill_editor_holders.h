#pragma once

#include "base/records/asset.h"
#include "base/records/currency_values.h"
#include "base/utils/state_holder.h"

#include <QMap>

#include <optional>
#include <utility>

// A change notifier holding one value: `setValue` tells the watchers only of a different
// value; `update` can force the notification or keep it back.
template<typename T> class VNotifier : public StateHolderBase
{
public:
    explicit VNotifier(T initial = T {})
        : value_(std::move(initial))
    { }

    const T &value() const { return value_; }
    void setValue(T value) { update(std::move(value)); }
    // Returns at once when not forced and the value is the held one; otherwise stores it and
    // tells the watchers unless `notify` is false.
    void update(T value, bool forceNotify = false, bool notify = true)
    {
        if (!forceNotify && value == value_)
            return;
        value_ = std::move(value);
        if (notify)
            Q_EMIT changed();
    }

    template<typename Fn> QMetaObject::Connection watch(const QObject *context, Fn show)
    {
        show(value_);
        return QObject::connect(this, &StateHolderBase::changed, context,
            [this, show = std::move(show)]() mutable { show(value_); });
    }

private:
    T value_;
};

// The editor's accounts by slot: 0 the expense account, 1 the income account, 2 the
// transfer-out account. Reimbursable expenses (5) use the slot of 0, repayments (3) that of 2.
class ChooseAssetNotifier : public StateHolder<QMap<int, Asset>>
{
public:
    static int slotOf(int type) { return type == 5 ? 0 : type == 3 ? 2 : type; }
    std::optional<Asset> getAsset(int type) const
    {
        const auto it = get().constFind(slotOf(type));
        return it == get().constEnd() ? std::nullopt : std::optional<Asset>(*it);
    }
    // Sets the slot of `type` (none empties it) and tells the watchers.
    void change(int type, const std::optional<Asset> &asset)
    {
        StateHolder::update([&](QMap<int, Asset> &bySlot) {
            if (asset)
                bySlot.insert(slotOf(type), *asset);
            else
                bySlot.remove(slotOf(type));
        });
    }
};

// The bill's conversion values; `refresh` stores a copy and always tells the watchers (the
// fee or coupon of the values is no part of their JSON form, so equal-looking values may
// differ).
class CurrencyNotifier : public StateHolder<std::optional<CurrencyValues>>
{
public:
    void refresh(const std::optional<CurrencyValues> &values)
    {
        StateHolder::update([&](std::optional<CurrencyValues> &held) { held = values; });
    }
};

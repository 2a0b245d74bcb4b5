/*
 * Carries one currency code as a filter whose value is that code, unchecked and changeable through
 * the public member.
 */
#pragma once

#include "base/records/filter/base_filter.h"

// A currency code.
class CurrencyFilter final : public TextFilter
{
public:
    explicit CurrencyFilter(QString currency)
        : currency(std::move(currency))
    { }

    QString currency;

    QString getKey() const override { return QStringLiteral("currency"); }
    QString getValue() const override { return currency; }
};

#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <optional>

class IconButton;
class QAbstractButton;
class StatFilterHolders;

// The currency action of the statistics page's app bar, shown only while the period's bills
// are in two currencies or more: the currency-exchange icon while every currency counts, the
// chosen code (for example "USD") while one is chosen. A tap opens the choice dialog ("All",
// one row per code with its sign, Cancel); a choice writes the page's currency and reloads
// once, Cancel changes nothing. The page's currency returns to "all" with every new period.
class BillStatCurrencyActionButton : public QWidget
{
public:
    explicit BillStatCurrencyActionButton(StatFilterHolders &holders, QWidget *parent = nullptr);

    // The currencies met among the bills of the latest result (none: no result yet).
    void setCurrencies(const std::optional<QSet<QString>> &currencies);
    // The codes offered, sorted; empty when the button is hidden.
    const QStringList &codes() const { return codes_; }
    IconButton *iconButton() const { return icon_; }
    QAbstractButton *textButton() const { return text_; }

    // Opens the choice dialog and gives it (closed by a choice, Cancel or a tap outside).
    QWidget *showCurrencyList();
    // Chooses `code` (none: all currencies) and reloads.
    void changeCurrency(const std::optional<QString> &code);
    void applyTheme();

private:
    void refresh();

    StatFilterHolders &holders_;
    QStringList codes_;
    IconButton *icon_;
    QAbstractButton *text_;
};

#pragma once

#include "base/records/asset.h"
#include "base/records/currency_values.h"
#include "gui/navigation/base_page.h"

#include <functional>
#include <optional>

class CurrencyChooseWidget;
class CurrencyConvertPresenter;
class Database;
class DialogButton;
class QAbstractButton;
class QLabel;
class QLineEdit;
class UserSession;

// The dialog in which the user settles how an amount in one currency (the source) converts into
// a second currency (the target) and into the base currency: the source amount with its
// currency (which most bills may change), the fee or coupon when the bill has one, the rate
// (filled automatically; the button beside it fills it again), the target amount, the formula
// under it, Cancel and Confirm. The rules are `CurrencyConvertPresenter`'s; the dialog stores
// nothing and gives the result only to `onConverted`, then closes. A tap outside does not close
// it; Escape cancels and Return confirms. `session`: the signed-in user whose prices and currencies
// the dialog uses.
class CurrencyConvertDialog : public BasePage
{
    Q_OBJECT
public:
    using OnConverted = std::function<void(const CurrencyValues &)>;

    CurrencyConvertDialog(int billType, std::optional<Asset> asset, CurrencyValues values,
        OnConverted onConverted, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);

    // Opens the dialog over `context`.
    static void show(QWidget *context, int billType, std::optional<Asset> asset,
        CurrencyValues values, OnConverted onConverted, UserSession &session,
        Database *db = nullptr);

    CurrencyConvertPresenter *presenter() const { return presenter_; }
    QLineEdit *srcInput() const { return src_; }
    QLineEdit *feeInput() const { return fee_; }
    QLineEdit *rateInput() const { return rate_; }
    QLineEdit *targetInput() const { return target_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *targetTitleLabel() const { return targetTitle_; }
    QLabel *targetHintLabel() const { return targetHint_; }
    QLabel *feeTitleLabel() const { return feeTitle_; }
    QLabel *formulaLabel() const { return formula_; }
    CurrencyChooseWidget *srcChip() const { return srcChip_; }
    CurrencyChooseWidget *targetChip() const { return targetChip_; }
    QAbstractButton *rateRefreshButton() const { return refreshRate_; }
    DialogButton *cancelButton() const { return cancel_; }
    DialogButton *confirmButton() const { return confirm_; }

    // Opens the selected currencies to choose another source currency.
    void chooseSrcSymbol();
    void onConfirm();

    bool hasHeightForWidth() const override { return false; }

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    // Return confirms (Cancel when it has the focus), Escape cancels, from any of the inputs.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *buildInput(int decimals, int maxLength, bool enabled);
    QWidget *buildRow(QWidget *label, QLineEdit *input, QWidget *trailing);
    static void bindText(QLineEdit *input, const QString &text);

    CurrencyConvertPresenter *presenter_;
    OnConverted onConverted_;
    UserSession &session_;
    Database *db_;
    QLabel *title_;
    QLabel *tips_;
    QLabel *srcTitle_;
    QLabel *feeTitle_ = nullptr;
    QLabel *rateTitle_;
    QLabel *targetTitle_;
    QLabel *targetHint_;
    QLabel *formula_;
    QLineEdit *src_;
    QLineEdit *fee_ = nullptr;
    QLineEdit *rate_;
    QLineEdit *target_;
    CurrencyChooseWidget *srcChip_;
    CurrencyChooseWidget *feeChip_ = nullptr;
    CurrencyChooseWidget *targetChip_;
    QAbstractButton *refreshRate_;
    DialogButton *cancel_;
    DialogButton *confirm_;
};

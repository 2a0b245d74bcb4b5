#pragma once

#include "gui/kit/decoration.h"

#include <QWidget>

#include <optional>

class Database;
class NXListTile;
class QLabel;
class UserSession;

// The block of the user's base currency: a row titled "Base currency" with its hint and, at its
// end, the current code (from `baseCurrencyProvider`) and an arrow; under it the link "What is
// base currency?". A tap on the row offers every currency (`ChooseCurrencyListSheet`); choosing
// another code asks for confirmation and then changes the base currency on the server
// (`BaseCurrencySetting`) behind the busy dialog. Inside the currency management page
// (`inPage`) the title is bold and there is no icon; the settings page gives its row icon.
// `session`: the signed-in user whose base currency is changed.
class BaseCurrencyWidget : public QWidget
{
    Q_OBJECT
public:
    BaseCurrencyWidget(bool inPage, UserSession &session,
        std::optional<CornerRadii> shape = std::nullopt, QWidget *leadingIcon = nullptr,
        Database *db = nullptr, QWidget *parent = nullptr);

    NXListTile *row() const { return row_; }
    QLabel *codeLabel() const { return code_; }
    QLabel *guideLabel() const { return guide_; }

    // The steps of a change, in the order a user goes through them.
    void showBaseCurrencyTips();
    void chooseBase();
    void switchBase(const QString &code);
    void doChangeBaseCurrency(const QString &code);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();

    bool inPage_;
    UserSession &session_;
    Database *db_;
    NXListTile *row_;
    QLabel *title_;
    QLabel *code_;
    QLabel *guide_;
};

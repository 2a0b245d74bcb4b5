#pragma once

#include "base/records/card.h"
#include "base/utils/asked_by.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Database;
class UserSession;

// What the card editor's fields hold, as typed.
struct CardForm
{
    int type = 0;
    QString name; // the bank or brokerage firm
    QString cardNo;
    QString holder;
    QString remark;
};

// The error message of each field of the card editor, none where the field is valid.
struct CardFormErrors
{
    std::optional<QString> name;
    std::optional<QString> cardNo;
    std::optional<QString> holder;
    std::optional<QString> remark;

    bool any() const { return name || cardNo || holder || remark; }
};

// The card editor without its widgets: the field rules, the card it sends and the saving.
//
// Card types: 0 debit card, 1 credit card, 2 passbook, 3 investment account, 4 other. Types 0 to
// 3 take digits only, grouped in fours (CardNumberFormat); type 4 any text. The checks run when
// the user saves, on the trimmed texts: the name is required and at most 64 characters, the
// number required and at most 30 characters with its grouping blanks, the holder at most 32 and
// the remark at most 128.
//
// Saving sends the card ("usercard/submit"); the stored copy the server answers goes into the
// table "user_card" and the event "card.submit" tells the wallet. `saving` is set from the press
// until a failed answer (the form stays for another try); a successful one calls
// `onSubmitFinished(true)`, and the page closes.
class SubmitCardPresenter : public QObject
{
public:
    static constexpr int kNameLimit = 64;
    static constexpr int kCardNoInputLimit = 32;
    static constexpr int kCardNoLimit = 30;
    static constexpr int kHolderLimit = 32;
    static constexpr int kRemarkLimit = 128;
    static constexpr int kBondType = 3;
    static constexpr int kOtherType = 4;

    // `initCard` given: editing that card. `db` null: the application's database.
    SubmitCardPresenter(Database *db, UserSession &session, std::optional<Card> initCard,
        QObject *parent = nullptr);

    bool isEdit() const { return initCard_.has_value(); }
    const std::optional<Card> &initCard() const { return initCard_; }

    StateHolder<bool> saving { false };
    // Told after every answer of a save: true when the card was saved.
    std::function<void(bool)> onSubmitFinished;

    // The name field's label: "Brokerage Firm" for type 3, else "Bank".
    static QString nameLabel(int type);
    // The hint under the name field, the same in every display language.
    static QString nameHint(int type);

    // The number field's text after a change of type (or when an edited card is shown): type 4
    // keeps the text without blanks, the others its digits grouped.
    static QString refreshCardNo(const QString &text, int type);
    static CardFormErrors check(const CardForm &form);
    // The card to send: trimmed texts, the number without blanks, the edited card's id (else
    // -1), the signed-in user's id, no creation time and sort 0.
    Card buildCard(const CardForm &form) const;

    // The form as the editor shows it when it opens (an edited card's fields, or empty).
    void setOpenedForm(const CardForm &form) { opened_ = form; }
    // Whether `form` would send another card than the opened form: the type, or a text as sent
    // (trimmed, the number without blanks). False while a save runs, whose answer closes the
    // editor or gives the form back.
    bool hasChanges(const CardForm &form) const;

    // Checks the form and, when it is valid and no save runs, sends the card; gives the errors
    // (none sent when any).
    CardFormErrors save(const CardForm &form);
    // Sends `card` and stores the server's copy.
    void startSubmit(const Card &card);

    // The save itself, to its end whatever becomes of the editor: "usercard/submit"; on success
    // (and while the user who asked is still signed in) stores the server's copy and sends
    // "card.submit". True when the server saved the card. Sent only while the asker is the one
    // signed in, with his sign-in: false, nothing sent, otherwise.
    static QCoro::Task<bool> submit(Database *db, AskedBy asker, Card card);

private:
    Database *db_;
    UserSession &session_;
    // The user the editor was opened for: the card is his, and is sent for him only.
    QString openedBy_;
    std::optional<Card> initCard_;
    CardForm opened_;
};

#pragma once

#include "base/book/user_session.h"
#include "base/cards/submit_card_presenter.h"
#include "gui/kit/discard_leave_guard.h"
#include "gui/navigation/base_page.h"

#include <optional>

class Database;
class DecoratedLineEdit;
class NXAppBar;
class ProcessButton;
class QLabel;

// The card editor: the type row (a list sheet of the five types), then the name (bank or
// brokerage firm), number, holder and remark fields, each with its label and error line, and
// "Save". Types 0 to 3 format the number while it is typed (CardNumberFormat, from the field's
// `textEdited`); type 4 takes any text. The rules and the saving are SubmitCardPresenter's;
// a saved card closes the page. Leaving with a changed form asks whether to discard it.
class CardSubmitPage : public BasePage, public DiscardLeaveGuard
{
    Q_OBJECT
public:
    // `initCard` given: edits it. `db` null: the application's database.
    CardSubmitPage(std::optional<Card> initCard, UserSession &session, Database *db = nullptr,
        bool asDialog = false, QWidget *parent = nullptr);

    // A dialog on the desktop layout, else a pushed page.
    static void show(
        QWidget *context, UserSession &session, std::optional<Card> initCard = std::nullopt);

    SubmitCardPresenter *presenter() const { return presenter_; }
    int chosenType() const { return type_; }
    void chooseType(int type);
    DecoratedLineEdit *nameField() const { return name_; }
    DecoratedLineEdit *cardNoField() const { return cardNo_; }
    DecoratedLineEdit *holderField() const { return holder_; }
    DecoratedLineEdit *remarkField() const { return remark_; }
    QLabel *nameError() const { return nameError_; }
    QLabel *cardNoError() const { return cardNoError_; }
    ProcessButton *saveButton() const { return save_; }
    QWidget *typeRow() const { return typeRow_; }

    void onSave();

    // LeaveGuard
    bool hasUnsavedWork() const override;

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showTypeList();
    void refreshCardNo();
    void onCardNoEdited(const QString &text);
    void showErrors(const CardFormErrors &errors);
    CardForm typedForm() const;

    SubmitCardPresenter *presenter_;
    int type_ = 0;
    NXAppBar *bar_;
    QWidget *typeRow_;
    QLabel *typeLabel_;
    QLabel *typeValue_;
    QLabel *nameLabel_;
    DecoratedLineEdit *name_;
    QLabel *nameHint_;
    QLabel *nameError_;
    QLabel *cardNoLabel_;
    DecoratedLineEdit *cardNo_;
    QLabel *cardNoError_;
    QLabel *holderLabel_;
    DecoratedLineEdit *holder_;
    QLabel *holderError_;
    QLabel *remarkLabel_;
    DecoratedLineEdit *remark_;
    QLabel *remarkError_;
    ProcessButton *save_;
    // The number field's text before the edit under way.
    QString cardNoBefore_;
};

#pragma once

#include "gui/navigation/base_page.h"

class ActivityIndicator;
class BookInviteCodeState;
class QAbstractButton;
class QLabel;
class SimpleSheetHeaderWidget;
class UserSession;

// The invitation code of a book for its owner, under the title "Invitation Code" and its close
// button: asked of the server when the sheet opens, shown
// large with a help icon (the shared-book guide), or "Load Error!" when the server refused; the
// hint that the code is valid for 5 minutes; "Click to Copy". The button, and a tap anywhere on
// the sheet, copy the code once it has arrived. Registered as the sheet "BookInviteCodeSheet"
// (argument "bookId").
class BookInviteCodeSheet : public BasePage
{
    Q_OBJECT
public:
    BookInviteCodeSheet(qint64 bookId, UserSession &session, QWidget *parent = nullptr);
    ~BookInviteCodeSheet() override;

    BookInviteCodeState *state() const { return state_; }
    SimpleSheetHeaderWidget *header() const { return header_; }
    QLabel *codeLabel() const { return code_; }
    QAbstractButton *copyButton() const { return copy_; }

    QSize sizeHint() const override;

protected:
    void onStart() override;
    void retranslate() override;
    // The code and the hint in the new theme's colours.
    void applyTheme() override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showState();

    BookInviteCodeState *state_;
    SimpleSheetHeaderWidget *header_ = nullptr;
    ActivityIndicator *loading_;
    QLabel *code_;
    QAbstractButton *help_;
    QLabel *hint_;
    QAbstractButton *copy_;
};

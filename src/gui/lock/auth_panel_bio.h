#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class TextLinkButton;
class UserSession;

// The biometric panel of the lock page (mode 1): a hint, "Retry Verification" and "Unable to
// Verify?". The check runs 200 ms after the panel is first shown and on every retry; on this
// desktop it reports that the device has no such check, so the forgotten-code sheet is the way
// on.
class AuthPanelBio : public QWidget
{
    Q_OBJECT
public:
    AuthPanelBio(
        std::function<void(bool)> authCallback, UserSession &session, QWidget *parent = nullptr);

    QAbstractButton *retryButton() const;
    QAbstractButton *errorButton() const;

    void retranslate();
    void applyTheme();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void checkBioAuth();

    std::function<void(bool)> authCallback_;
    UserSession &session_;
    bool shownOnce_ = false;
    QLabel *tips_;
    TextLinkButton *retry_;
    TextLinkButton *error_;
};

#pragma once

#include "base/book/user_session.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

// The token-refresh screen of the home window, shown instead of its content to a user whose
// stored sign-in has no token (LoginTokenRefresher::needRefresh): a title, a text and a
// full-width button, centred, 24 from the sides, 12 apart. The button signs the user out of
// `session` and then opens the sign-in page ("LoginPage"); `afterLogout` lets the home window
// choose its screen again.
class TokenRefreshCompatWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TokenRefreshCompatWidget(
        UserSession &session, std::function<void()> afterLogout = {}, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }
    QLabel *contentLabel() const { return content_; }
    QAbstractButton *logoutButton() const { return button_; }

    void retranslate();
    void applyTheme();

private:
    void logoutAndLogin();

    UserSession &session_;
    std::function<void()> afterLogout_;
    QLabel *title_;
    QLabel *content_;
    QAbstractButton *button_;
};

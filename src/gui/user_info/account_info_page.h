#pragma once

#include "base/user_info/wechat_auth_helper.h"
#include "gui/navigation/base_page.h"

#include <QPointer>

class AccountInfoPresenter;
class UserSession;
class AvatarChangeWidget;
class NXAppBar;
class QLabel;
class QVBoxLayout;
class RowSurface;

// The signed-in user's own account: avatar (saved when the page closes), nickname, registration
// date and account, the rows of sign-in ways (bind and unbind), the login records, log-out and
// the road to deleting the account. A sign-out from anywhere closes it; "account.refresh"
// redraws it. The rules are AccountInfoPresenter's and account_binding.h's.
class AccountInfoPage : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page.
    explicit AccountInfoPage(UserSession &session, QWidget *parent = nullptr);
    ~AccountInfoPage() override;

    AccountInfoPresenter *presenter() const { return presenter_; }
    AvatarChangeWidget *avatar() const { return avatar_; }
    // The row of the sign-in way `type`, null when the page shows none.
    RowSurface *bindRow(int type) const;
    // What the rows do.
    void onBindClicked(int type);
    void onSetName(const QString &text);
    void editName();
    void deleteAccount();
    void logout();
    void openLoginRecords();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onDispose() override;
    void retranslate() override;

private:
    void redraw();
    void doBindWeiXin(const QString &code, bool fromWeb);
    void confirmUnbind(int type, const QString &title, const QString &message);

    UserSession &session_;
    AccountInfoPresenter *presenter_;
    NXAppBar *bar_;
    QWidget *deleteAction_;
    AvatarChangeWidget *avatar_ = nullptr;
    QWidget *content_;
    QVBoxLayout *rows_;
    QHash<int, QPointer<RowSurface>> bindRows_;
    std::optional<WeChatAuthHelper> weChat_;
    QString weChatAskedFor_; // the user signed in when the WeChat authorisation was started
};

#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class BxUpgradePresenter;
class ProcessButton;
class QLabel;
class UserSession;

// The card that explains the new form of reimbursements and starts the one-time upgrade: the
// title, four points (the last in the warning colour) and "Start Upgrade". After a successful
// upgrade it calls `onUpgraded` with true.
class BaoxiaoUpgradeWidget : public QWidget
{
    Q_OBJECT
public:
    // `presenter` none: one over `session` that runs a full synchronisation of `session`.
    BaoxiaoUpgradeWidget(QString userId, std::function<void(bool)> onUpgraded, UserSession &session,
        BxUpgradePresenter *presenter = nullptr, QWidget *parent = nullptr);

    BxUpgradePresenter *presenter() const { return presenter_; }
    ProcessButton *startButton() const { return start_; }

    void startUpgrade();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void applyTheme();

    BxUpgradePresenter *presenter_;
    std::function<void(bool)> onUpgraded_;
    QLabel *lines_[5];
    ProcessButton *start_;
};

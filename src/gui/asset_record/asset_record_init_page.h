#pragma once

#include "gui/navigation/base_page.h"

#include <QString>

#include <functional>

class AssetRecordInitPresenter;
class ActivityIndicator;
class QAbstractButton;
class QLabel;
class UserSession;

// The server prepares the user's asset records ("assetline/init", `AssetRecordInitPresenter`)
// while the page shows the guide's picture, an activity indicator and "Processing data...". On
// success the page closes and `onReady` runs; a failure shows its reason with Retry and Back.
class AssetRecordInitPage : public BasePage
{
    Q_OBJECT
public:
    // `session`: the signed-in user the records are prepared for.
    AssetRecordInitPage(QString userId, std::function<void()> onReady, UserSession &session,
        QWidget *parent = nullptr);

    AssetRecordInitPresenter *presenter() const { return presenter_; }
    QAbstractButton *retryButton() const { return retry_; }
    QAbstractButton *backButton() const { return back_; }
    QLabel *statusLabel() const { return status_; }

protected:
    void onStart() override;
    void retranslate() override;

private:
    void showPhase();

    AssetRecordInitPresenter *presenter_;
    std::function<void()> onReady_;
    ActivityIndicator *busy_;
    QLabel *status_;
    QWidget *failedRow_;
    QAbstractButton *retry_;
    QAbstractButton *back_;
};

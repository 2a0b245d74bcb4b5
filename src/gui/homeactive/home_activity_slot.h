#pragma once

#include "base/book/user_session.h"
#include "base/records/home_activity.h"

#include <QWidget>

#include <optional>

class HomeActiveWidgetBase;
class HomeActivityProvider;

// The activity slot of the phone bill list: it watches the activity holder (null: the run's
// `homeActivityProvider()`) for as long as it lives and shows the activity on a card (the card
// colour, corners of 8, a light shadow: black at 12 %, blur 4): the rating prompt
// (`HomeActiveWidgetScore`) for the activity "appstore_score", the ordinary banner
// (`HomeActiveWidgetCommon`) for any other. Without an activity (or with an invalid one), and
// while nobody is signed in (in `session`), it is hidden and takes no room.
class HomeActivitySlot : public QWidget
{
    Q_OBJECT
public:
    explicit HomeActivitySlot(
        UserSession &session, HomeActivityProvider *provider = nullptr, QWidget *parent = nullptr);

    // The banner shown, or null.
    HomeActiveWidgetBase *banner() const { return banner_; }
    bool hasActivity() const { return banner_ != nullptr; }

    // Room below the card for its shadow.
    static constexpr int kShadowRoom = 4;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showActivity(const std::optional<HomeActivity> &activity);

    UserSession &session_;
    HomeActivityProvider *provider_;
    HomeActiveWidgetBase *banner_ = nullptr;
};

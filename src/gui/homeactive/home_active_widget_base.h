#pragma once

#include "base/records/home_activity.h"

#include <QString>
#include <QWidget>

class HomeActivityProvider;

// The common base of the two activity banners: it holds the activity and the holder the banner
// belongs to (null: the run's `homeActivityProvider()`), and offers the banner's actions, which
// the holder carries out.
class HomeActiveWidgetBase : public QWidget
{
    Q_OBJECT
public:
    const HomeActivity &activity() const { return activity_; }
    HomeActivityProvider &provider() const { return *provider_; }

    // Hides this activity on this device for good and every activity for the rest of the run.
    void onClose();
    // Opens the activity's link, then closes it as `onClose` does.
    void startGoto();

    // The caption of the banner's link button: "gototitle", or "View" when there is none.
    QString gotoCaption() const;

protected:
    HomeActiveWidgetBase(
        const HomeActivity &activity, HomeActivityProvider *provider, QWidget *parent);

    void changeEvent(QEvent *event) override;
    // Sets the texts of the display language.
    virtual void retranslate() { }

private:
    HomeActivity activity_;
    HomeActivityProvider *provider_;
};

#pragma once

#include "gui/navigation/base_page.h"

class QAbstractButton;
class QLabel;

// The what's-new sheet of this build, shown once per build by the home window's start-up work:
// the title "Changelogs", the application's name with its version and build, and a Confirm
// button that closes it. The build carries no change-log articles yet, so it shows no more.
class UpgradeInfoDialog : public BasePage
{
    Q_OBJECT
public:
    explicit UpgradeInfoDialog(QWidget *parent = nullptr);

    QLabel *versionLabel() const { return version_; }
    QAbstractButton *confirmButton() const { return confirm_; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QLabel *title_;
    QLabel *version_;
    QAbstractButton *confirm_;
};

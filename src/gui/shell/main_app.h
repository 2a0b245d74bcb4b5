#pragma once

#include "shell/base_page.h"

#include <QPointer>
#include <QWidget>

class Navigator;
class QLabel;

// The home holder: the first route of the navigator. It creates the home window once (the page
// registered as "HomePage") and keeps it for the whole run, so that a change of theme or language
// never re-creates it.
class MainAppWidget : public BasePage
{
    Q_OBJECT
public:
    explicit MainAppWidget(QWidget *parent = nullptr);
    QWidget *homePage() const { return homePage_; }

protected:
    void onStart() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> homePage_;
};

// The application view: it follows the theme choice (themeProvider and the platform's light or
// dark mode) and the display language (languageProvider), and holds the window's navigator
// whose first route is the home holder. A change of theme or language refreshes the views in
// place: every page re-applies its theme and texts; nothing is re-created.
class MainApp : public QWidget
{
    Q_OBJECT
public:
    explicit MainApp(QWidget *parent = nullptr);
    ~MainApp() override;

    Navigator *navigator() const { return navigator_; }
    MainAppWidget *homeHolder() const { return holder_; }

    // Applies the theme of the current theme id and platform mode (when it differs from the one
    // in use).
    void applyTheme();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyLanguage();
    void crossFade();

    Navigator *navigator_;
    MainAppWidget *holder_;
    bool themeApplied_ = false;
};

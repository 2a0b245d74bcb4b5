#pragma once

#include <QObject>

// The application's state as the windowing system reports it: active while one of its windows
// has the focus, inactive when the user went elsewhere (another window, a minimised window, a
// locked screen). Production follows QGuiApplication; tests install a source they drive.
class AppStateSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual Qt::ApplicationState state() const = 0;

    // The source in use: the application's unless a test installed another one.
    static AppStateSource &current();
    // Installs `source` (not owned); nullptr restores the application's.
    static void install(AppStateSource *source);

Q_SIGNALS:
    void stateChanged(Qt::ApplicationState state);
};

// Follows QGuiApplication::applicationStateChanged.
class SystemAppStateSource final : public AppStateSource
{
    Q_OBJECT
public:
    explicit SystemAppStateSource(QObject *parent = nullptr);
    Qt::ApplicationState state() const override;
};

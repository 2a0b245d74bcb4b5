#pragma once

#include <QApplication>

// The application object. Every event is delivered under the trap for uncaught errors: an
// exception that escapes an event handler is reported (Catcher) instead of unwinding through Qt,
// and the run goes on.
class NelvoxApplication : public QApplication
{
    Q_OBJECT
public:
    NelvoxApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

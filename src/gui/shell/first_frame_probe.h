#pragma once

#include <QObject>

// The start-up measure's watch (see StartupProbe): it looks at every paint of the application,
// and after the first one of the home page (the home holder's page, or a widget inside it) has
// been drawn it prints the start-up line on the standard output and ends the run with 0.
class FirstFrameProbe : public QObject
{
    Q_OBJECT
public:
    // Installs the watch on the application when this run measures its start-up; else nothing.
    static void installIfRequested();

    explicit FirstFrameProbe(QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();

    bool seen_ = false;
};

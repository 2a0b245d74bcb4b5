#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>

struct BillFixture;

// The application program of the same build (NELVOX_APP_BINARY in the environment names another).
QString appBinary();

// A home folder for starts of the application: the standard folders inside it, a 1920x1080
// offscreen screen (so the window opens at its default 1200x700, the desktop layout), and the
// settings store with every HTTP client sent to a proxy on a closed loopback port (nothing
// reaches beyond 127.0.0.1) and, with `fixture`, its user signed in and a copy of its database.
class AppDataFolder
{
public:
    explicit AppDataFolder(const BillFixture *fixture);

    // The environment of a start in this folder, with `probeVariable` set to `probeValue`.
    QProcessEnvironment environment(const QString &probeVariable, const QString &probeValue) const;

private:
    QTemporaryDir dir_;
};

// What a run of the application printed until it ended.
struct AppRun
{
    QByteArray output;
    double wallMs = 0; // started until `done(output)` held, or until it ended
    int exitCode = -1;
    QString error; // set when it could not start, did not end in time, or crashed
};

// Starts the application in `folder` with `probeVariable` set, reads its standard output until
// `done(output)` holds (or the program ends), then waits for its end; killed after `timeoutMs`.
AppRun runApp(const AppDataFolder &folder, const QString &probeVariable, const QString &probeValue,
    int timeoutMs, const std::function<bool(const QByteArray &)> &done);

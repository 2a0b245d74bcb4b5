#pragma once

#include <QString>

#include <optional>

// What the command line says about the service of this run:
//
//   --service-host URL  the API host of this run in place of the configured one: an https URL,
//                       or plain http on a loopback address (http://127.0.0.1:<port>/,
//                       http://[::1]:<port>/), the local service of
//                       `scripts/run.sh --local-service`. Never stored.
//   --sign-in ACCOUNT   signs ACCOUNT in at start (PasswordSignIn) with the password of the
//                       environment variable NELVOX_SIGN_IN_PASSWORD, which main reads once and
//                       removes. Only with --service-host.
//
// A run with a service host keeps its data apart from the normal one: the application name,
// and with it the folders of the settings store, the database and the caches, becomes
// `profileName()` ("nelvox-local" for a loopback host, so ~/.local/share/nelvox-local; else
// "nelvox-" and the host), the one-instance channel gets a name of its own, and no database
// file of earlier versions is moved in from the documents folder. Only the run's loopback
// origin may be plain http; every other host stays https-only.
struct ServiceRun
{
    static constexpr auto kPasswordVariable = "NELVOX_SIGN_IN_PASSWORD";

    QString host; // normalised, ending with "/"
    QString account; // empty: no sign-in at start
    QString password;

    struct Parsed;
    // Checks the values of --service-host and --sign-in (none: not given; read by
    // AppCommandLine); `password` is the value of the environment variable (empty when unset).
    static Parsed parse(const std::optional<QString> &host, const std::optional<QString> &account,
        const QString &password);

    // Whether the host is a loopback address (a service on this machine).
    bool isLoopback() const;
    // The application name of this run's data folders.
    QString profileName() const;
    // Points the request layer at the host for this run: the loopback origin allowed (only for
    // an http host), the run host set, uploads sent to its "upload/", the legacy database file
    // left alone.
    void apply() const;
};

// The outcome of checking the options: no run (neither option given), a run, or the error to
// print.
struct ServiceRun::Parsed
{
    std::optional<ServiceRun> run;
    QString error;
};

#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh settings store (and key file) in a temporary folder for one test, with every cache
// kept over the store forgotten, nobody signed in, and money texts reading the user's switches.
// `reopen` closes the store and opens it again from its files, as the next run of the application
// does.
class TempSettings
{
public:
    TempSettings();
    ~TempSettings();
    TempSettings(const TempSettings &) = delete;
    TempSettings &operator=(const TempSettings &) = delete;

    QString folder() const { return dir_.path(); }
    QString settingsFile() const;
    QString keyFile() const;
    // Closes the store and opens it again from its files; caches are forgotten and the stored
    // user is read back.
    void reopen();
    // Makes every later write of the settings file fail, as a file the user may not write does
    // (a folder takes the file's place, which no save can replace, whoever runs the test); false
    // lets writes through again. What the file held is gone; the store still holds it in memory.
    void refuseWrites(bool refuse = true);
    // Makes every later write of the settings file fail while the store holds `key` (a file
    // that takes some writes and refuses the one that would store that key); the store still
    // holds what it was given in memory. An empty key lets writes through again.
    void refuseWritesHolding(const QString &key);

    // Forgets every cache kept over the store, for a test that opens another store in its place
    // (another device's).
    static void resetCaches();

private:
    QTemporaryDir dir_;
};

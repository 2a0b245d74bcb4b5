#pragma once

#include <QLocale>
#include <QString>

#include <functional>

// The device's region: the Chinese mainland (region mark "") or overseas ("xp" in the system
// setting "client_location_mark"). It selects the API host set. The image host and the upload
// host of the object store are here too.
class ImageHostConfig
{
public:
    // Receives each region switch (the marks before and after, "" for the mainland) for the
    // user log (UserLog::newSwitchLocation).
    using LocationLogger = std::function<void(const QString &oldMark, const QString &newMark)>;

    // The region mark, "" when not set; cached.
    static QString getLocationConfig();
    static bool isOverseas() { return !getLocationConfig().isEmpty(); }
    // Stores "xp" (overseas) or removes the mark, asks for a new HTTP client and logs the
    // switch.
    static void updateLocation(bool overseas);

    // The first-run guess: overseas when the system locale's country is not the Chinese
    // mainland.
    static bool maybeOverseas(const QLocale &systemLocale = QLocale::system());
    // The region's name in the display language.
    static QString getLocationName();

    static void setLocationLogger(LocationLogger logger);
    static void resetCaches();

    // The host of bill and cover images, ending in "/": an image key that is not a whole
    // address goes after it.
    static QString imageHost();
    // The host of the cloud object store that receives uploads of images and files (one
    // multipart POST per file to this address), ending in "/".
    static QString uploadHost();
    // Replaces both hosts until the next `resetCaches` (tests point them at their fake service).
    static void setHosts(const QString &imageHost, const QString &uploadHost);
};

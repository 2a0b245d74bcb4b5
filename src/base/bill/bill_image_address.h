#pragma once

#include <QString>
#include <QStringList>

// Which picture addresses a bill's views fetch. Image names reach this device by sync from every
// member of a shared book, and a name that is already a whole web address is used as it is, so
// a row would otherwise fetch whatever address a member wrote. Only https addresses on the
// service's own hosts are fetched (the image host and the resource host); any other shows the
// empty thumbnail.
class BillImageAddress
{
public:
    // True when `address` is https, carries no user name or password, and its host and port
    // (443 by default) are those of one of `allowedHosts` (whole addresses such as
    // "https://img.nelvox.example/"); hosts compare without regard to case.
    static bool isAllowed(const QString &address, const QStringList &allowedHosts);
    // The image host of `ImageHostConfig` and the resource host of `ServerHostConfig`.
    static QStringList serviceHosts();
    // The address of image `key` of a bill (small or full size, `Bill::getImageUrls`) when it is
    // allowed, else a null text.
    static QString imageUrl(const QString &key, bool small);
};

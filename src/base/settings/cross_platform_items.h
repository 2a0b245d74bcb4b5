#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One platform row of the cross-platform page.
struct CrossPlatformItem
{
    // File name of the platform's icon under "app/" on the resource host.
    QString icon;
    QString name;
    // A second line under the name; empty: none.
    QString desc;
    // A web address (opened in the browser) or an instruction (shown as a toast).
    QString link;

    // The icon's address on the resource host.
    QString getIcon() const;
    // Whether `link` is a web address ("http://" or "https://").
    bool isWebLink() const;
};

// The platforms in display order, in the display language.
QList<CrossPlatformItem> crossPlatformItems();

// One introduction card of the page's header.
struct CrossPlatformIntro
{
    QString picture; // address on the resource host
    QString title;
    QString text;
    QColor tint;
};
QList<CrossPlatformIntro> crossPlatformIntros();

// How long an instruction toast stays.
inline constexpr int kCrossPlatformToastMs = 3000;

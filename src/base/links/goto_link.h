#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A link as texts from outside the page carry it (notices, banners, help texts, guides).
//  - target link: scheme "nxgoto", any host, the target is the path with every "/" removed
//    (nxgoto://host/open_budget), parameters are the decoded query parameters;
//  - web link: scheme "http" or "https";
//  - plain target: any other text, taken whole as the target name, without parameters.
struct GotoLink
{
    enum class Kind { None, Target, Web, Plain };

    Kind kind = Kind::None;
    // The target name (Target and Plain).
    QString target;
    // Decoded query parameters in their order (Target).
    QList<QPair<QString, QString>> params;
    // The link as given.
    QString text;

    // The first value of parameter `name`; a null text when absent.
    QString param(const QString &name) const;
    bool hasParam(const QString &name) const;

    // Kind::None for a null text.
    static GotoLink parse(const QString &link);
};

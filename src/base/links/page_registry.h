#pragma once

#include "base/utils/page_args.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Pages that can be opened by name: in-app links, shortcuts and quick open find them here. Each
// page registers its opener when its subsystem is built (the shell's page catalog lists them);
// the opener decides how the page shows (pushed as a page, or a dialog on the desktop layout).
// A name that nobody registered cannot be opened, and links to it say so.
class PageRegistry
{
public:
    using Opener = std::function<void(const PageArgs &args)>;

    static PageRegistry &instance();

    // Registers (or replaces) the opener of `name`.
    void add(const QString &name, Opener opener);
    void remove(const QString &name);
    bool contains(const QString &name) const;
    QStringList names() const;

    // Opens the page `name` with `args`; false when no page of that name is registered.
    bool open(const QString &name, const PageArgs &args = {}) const;

private:
    QHash<QString, Opener> openers_;
};

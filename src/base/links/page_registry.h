#pragma once

#include "base/utils/page_args.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <optional>

// Pages that can be opened by name: in-app links, shortcuts and quick open find them here. Each
// page registers its opener when its subsystem is built (the shell's page catalog lists them);
// the opener decides how the page shows (pushed as a page, or a dialog on the desktop layout).
// A name that nobody registered cannot be opened, and links to it say so.
//
// In code a page is named by its `Args` struct, which carries the name as `kPage` (a page without
// arguments has an empty one): `openPage(BudgetManageArgs { .year = 2024 })` opens it, and the
// shell's catalogue registers it the same way (`PageCatalog::registerPage<BudgetManageArgs>`).
// Names as strings come only from outside: links from the server (`GotoHandler`), the page probe
// and the list of registered names.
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

// The `Args` struct of a page: its name as `static constexpr QLatin1StringView kPage`, and for a
// page that takes arguments `toArgs()` and `static fromArgs(const PageArgs &)`.
template<typename Args>
concept PageTarget = requires
{
    {
        QString(Args::kPage)
        } -> std::same_as<QString>;
};

// The name the page of `Args` is registered and opened under.
template<PageTarget Args> QString pageName()
{
    return QString(Args::kPage);
}

// The arguments `args` stand for (none for a page without arguments).
template<PageTarget Args> PageArgs toPageArgs(const Args &args)
{
    if constexpr (requires { args.toArgs(); })
        return args.toArgs();
    else
        return {};
}

// `args` read back as the page's `Args`: none (with a logged error) for an unknown, mistyped or
// missing argument. A page without arguments takes any and ignores them.
template<PageTarget Args> std::optional<Args> fromPageArgs(const PageArgs &args)
{
    if constexpr (requires { Args::fromArgs(args); })
        return Args::fromArgs(args);
    else
        return Args {};
}

// Opens the page of `Args` with `args`; false when no page of that name is registered.
template<PageTarget Args> bool openPage(const Args &args = {})
{
    return PageRegistry::instance().open(pageName<Args>(), toPageArgs(args));
}

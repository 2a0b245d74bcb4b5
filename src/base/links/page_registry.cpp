/*
 * Keeps one process-wide hash from page name to opener; a name has to be added before open can
 * find it.
 */
#include "base/links/page_registry.h"

PageRegistry &PageRegistry::instance()
{
    static PageRegistry registry;
    return registry;
}

void PageRegistry::add(const QString &name, Opener opener)
{
    openers_.insert(name, std::move(opener));
}

void PageRegistry::remove(const QString &name)
{
    openers_.remove(name);
}

bool PageRegistry::contains(const QString &name) const
{
    return openers_.contains(name);
}

QStringList PageRegistry::names() const
{
    QStringList out = openers_.keys();
    // QHash keeps its keys in no fixed order; sorting makes the list stable.
    out.sort();
    return out;
}

bool PageRegistry::open(const QString &name, const PageArgs &args) const
{
    const auto it = openers_.constFind(name);
    // An empty opener counts as not registered, since calling an empty std::function throws.
    if (it == openers_.constEnd() || !*it)
        return false;
    // A copy: the opener may register or replace pages while it runs.
    const Opener opener = *it;
    opener(args);
    return true;
}

#pragma once

#include "base/links/page_registry.h"
#include "gui/navigation/navigator.h"

#include <QString>

#include <functional>

class QWidget;

// The pages of the application by name, for in-app links, shortcuts, quick open and the home
// holder. A subsystem registers its pages in its own `register...Pages()` function and adds one
// line to `PageCatalog::registerAll()`; until then its names are not registered and links to
// them answer "not supported". The shell registers placeholders for the pages it needs before
// their subsystems exist (the home window, the bill editor); a real registration replaces them.
class PageCatalog
{
public:
    using Factory = std::function<QWidget *(const PageArgs &args)>;

    // A page that opens as a new full page made by `factory` (pushed on the window's navigator).
    static void registerPage(const QString &name, Factory factory);
    // A sheet made by `factory`: opening it by name shows it as every sheet is shown (a bottom
    // sheet on narrow windows, a dialog on the desktop layout; `showSheet`) over the window's
    // navigator, never as a full page. `create` still makes it for holders that embed it.
    static void registerSheet(const QString &name, Factory factory, SheetOptions options = {});
    // A page with its own way to open (a dialog on the desktop layout, a page otherwise); pages
    // registered this way may still give a factory for holders that embed them.
    static void registerOpener(
        const QString &name, PageRegistry::Opener opener, Factory factory = {});

    // A new page of `name`, or null when none is registered with a factory.
    static QWidget *create(const QString &name, const PageArgs &args = {});
    static bool hasFactory(const QString &name);
    // Whether `name` was registered as a sheet (`registerSheet`).
    static bool isSheet(const QString &name);

    // Registers the pages of every subsystem built so far; called once at start.
    static void registerAll();
};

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
//
// A page is registered by its `Args` struct (base/links/page_registry.h): the registration reads
// the arguments with `Args::fromArgs` and refuses (makes and opens nothing) what the page would
// not understand, so `make` and `open` get the typed arguments. The forms by name underneath
// serve names that come from outside (tests' own probe pages).
class PageCatalog
{
public:
    using Factory = std::function<QWidget *(const PageArgs &args)>;
    template<typename Args> using Make = std::function<QWidget *(const Args &args)>;
    template<typename Args> using Open = std::function<void(const Args &args)>;

    // A page pushed on the window's navigator, made by `make`.
    template<PageTarget Args> static void registerPage(Make<Args> make)
    {
        registerPage(pageName<Args>(), typedFactory<Args>(std::move(make)));
    }
    // A sheet made by `make`, shown as `registerSheet` below shows it.
    template<PageTarget Args> static void registerSheet(Make<Args> make, SheetOptions options = {})
    {
        registerSheet(pageName<Args>(), typedFactory<Args>(std::move(make)), options);
    }
    // A page with its own way to open, `open`; `make` (if any) makes it for holders.
    template<PageTarget Args> static void registerOpener(Open<Args> open, Make<Args> make = {})
    {
        registerOpener(
            pageName<Args>(),
            [open = std::move(open)](const PageArgs &args) {
                if (const std::optional<Args> read = fromPageArgs<Args>(args))
                    open(*read);
            },
            make ? typedFactory<Args>(std::move(make)) : Factory());
    }
    // A new page of `Args`, or null when none is registered with a factory or it refuses `args`.
    template<PageTarget Args> static QWidget *create(const Args &args = {})
    {
        return create(pageName<Args>(), toPageArgs(args));
    }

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

private:
    template<typename Args> static Factory typedFactory(Make<Args> make)
    {
        return [make = std::move(make)](const PageArgs &args) -> QWidget * {
            const std::optional<Args> read = fromPageArgs<Args>(args);
            return read ? make(*read) : nullptr;
        };
    }
};

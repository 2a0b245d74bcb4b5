#pragma once

#include <QUrl>

#include <functional>

// The platform's "open this address outside the application" (the system's browser or the
// handler of the address's scheme). Production uses the desktop services of the platform; tests
// install a recording opener so that nothing is started.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // Whether the platform has something that opens `url`.
    virtual bool canOpen(const QUrl &url) const = 0;
    // Opens `url`; true when the platform accepted it.
    virtual bool open(const QUrl &url) = 0;

    // The opener in use: the system's unless a test installed another one.
    static UrlOpener &current();
    // Installs `opener` (not owned); nullptr restores the system's.
    static void install(UrlOpener *opener);

    // True for addresses the application hands to the system's browser: http and https with a
    // host. Addresses from outside input (links of the remote configuration, banners, help
    // texts) are opened only when this holds, so that they cannot start local files or programs.
    static bool isWebAddress(const QUrl &url);

    // Opens `url` with the opener in use; when nothing could open it (no browser can be
    // started), tells the user through the installed notice, with `shown` (the address to copy;
    // invalid: `url` itself) so that a link never does nothing in silence. True when opened.
    static bool openOrTell(const QUrl &url, const QUrl &shown = QUrl());
    // The notice of an address that could not be opened: the view layer installs one that
    // shows the address to copy; none (the default) only logs it.
    using UnopenedNotice = std::function<void(const QUrl &)>;
    static void installUnopenedNotice(UnopenedNotice notice);
};

class SystemUrlOpener final : public UrlOpener
{
public:
    bool canOpen(const QUrl &url) const override;
    bool open(const QUrl &url) override;
};

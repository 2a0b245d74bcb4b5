#pragma once

#include <QUrl>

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
};

class SystemUrlOpener final : public UrlOpener
{
public:
    bool canOpen(const QUrl &url) const override;
    bool open(const QUrl &url) override;
};

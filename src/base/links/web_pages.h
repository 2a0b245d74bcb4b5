#pragma once

#include "base/links/page_targets.h"
#include "base/records/user.h"

#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>

#include <optional>

// The pages that the link targets "webview" and "open_txc" open. The desktop application has no
// embedded web view: both open the system's browser.
//
// - A web page ("WebViewPage") opens its address with the client query added
//   (`PackageUtils::beautyWebUrl`). No identifying user agent goes with it: a browser's cannot be
//   set, so the user's identity proof never reaches an outside host.
// - The feedback page ("TuCaoPage") hands the feedback service the user and a description of
//   the client (`feedbackParams`). For an https page of the service's own domains
//   (`PackageUtils::isOwnWebPage`, the rule of the identification text) they go through a
//   hand-off page: a small HTML file, written into a folder only this user can read, whose form
//   posts them as UTF-8 form fields (every text HTML-escaped) to the address. Any other http or
//   https address (a link of a notice, banner or question may name any host) opens as it is,
//   so the user's identity never reaches another host, nor travels in clear. Other schemes
//   open nothing.
namespace web_pages {

using Params = QList<QPair<QString, QString>>;

// Opens a web page; false when the address is no http or https address or nothing opened it.
bool openWebView(const WebViewPageArgs &args);

// The feedback parameters in order: "nickname", "avatar" and "openid" (the id with its first
// "u" replaced by "tc") only for a signed-in `user`; "clientInfo", "clientVersion"
// (version-build), "os" (empty) and "customInfo" (package, market, the locale's number-format
// code or "null", language, country and the time-zone offset in seconds).
Params feedbackParams(const std::optional<User> &user, const QLocale &locale = QLocale::system());

// The hand-off page's HTML: a UTF-8 form posting `params` to `url`, sent at once by a script and
// by its button when scripts are off. Every text is HTML-escaped.
QString feedbackHandoffHtml(const QString &url, const Params &params);

// Writes the hand-off page into `folder` (created readable by the owner alone) and gives its
// path; empty when it could not be written.
QString writeFeedbackHandoff(const QString &url, const Params &params, const QString &folder);

// Opens the feedback page for `user` (none while signed out): through the hand-off page for an
// own https page, else as it is; false when nothing opened.
bool openFeedback(const TuCaoPageArgs &args, const std::optional<User> &user);

} // namespace web_pages

/*
 * Opens web pages and the feedback page in the system's browser and builds the data that feedback
 * carries. openFeedback makes the decisions: it refuses what is no web address, opens a foreign
 * address directly, and for an own page collects the parameters, writes them into a local HTML
 * file and opens that file, whose form posts them on. The data travels in the form's body and not
 * in the address. The hand-off pages of one run share a folder and a file name, so a later page
 * replaces the earlier one.
 */
#include "base/links/web_pages.h"

#include "base/utils/device_utils.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/open_url.h"
#include "base/utils/package_utils.h"
#include "base/utils/url_opener.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

namespace web_pages {

namespace {

QString clientInfo()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    // Covers every platform that is neither Windows nor macOS.
    return QStringLiteral("Linux");
#endif
}

// The folder of this run's hand-off pages: private to the user, removed when the run ends.
QString handoffFolder()
{
    // Static so that the folder outlives openFeedback: the browser may load the file after that
    // call has returned, and a local QTemporaryDir would already have deleted it.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/nelvox-feedback-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

} // namespace

bool openWebView(const WebViewPageArgs &args)
{
    return openUrl(args.url, true);
}

Params feedbackParams(const std::optional<User> &user, const QLocale &locale)
{
    Params params;
    if (user) {
        QString openId = user->id;
        // Only the first "u" is replaced, wherever it stands: "u12u3" becomes "tc12u3". An id
        // without one is sent unchanged.
        const qsizetype u = openId.indexOf(QLatin1Char('u'));
        if (u >= 0)
            openId.replace(u, 1, QStringLiteral("tc"));
        params.append({ QStringLiteral("nickname"), user->name });
        params.append({ QStringLiteral("avatar"), user->avatar });
        params.append({ QStringLiteral("openid"), openId });
    }
    const PackageInfo package = PackageUtils::getPackageInfoCompat();
    params.append({ QStringLiteral("clientInfo"), clientInfo() });
    params.append({ QStringLiteral("clientVersion"),
        package.version + QLatin1Char('-') + package.buildNumber });
    params.append({ QStringLiteral("os"), QString() });
    const QString country = QLocale::territoryToCode(locale.territory());
    const QString language = QLocale::languageToCode(locale.language());
    // One text holds several fields: package and market joined by "/", then ";key=value" pairs
    // such as ";lang=de;country=DE". A locale without a code gives the word "null", so the field
    // is still there.
    params.append({ QStringLiteral("customInfo"),
        QStringLiteral("package_") + package.packageName + QStringLiteral("/market_")
            + PackageUtils::getMarket() + QStringLiteral(";code=")
            + NXMoneyFormatter::getLocalCode(locale).value_or(QStringLiteral("null"))
            + QStringLiteral(";lang=") + language + QStringLiteral(";country=") + country
            + QStringLiteral(";timezoneoffset=")
            + QString::number(DeviceUtils::getTimeZoneOffsetInSec()) });
    return params;
}

QString feedbackHandoffHtml(const QString &url, const Params &params)
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Nelvox</title></head>\n"
        "<body onload=\"document.forms[0].submit()\">\n");
    // Escaping turns quotes and ampersands into entities, so no text can end its attribute early;
    // the browser turns them back before it posts.
    html += QStringLiteral("<form method=\"post\" accept-charset=\"UTF-8\" action=\"")
        + url.toHtmlEscaped() + QStringLiteral("\">\n");
    for (const auto &[key, value] : params)
        html += QStringLiteral("<input type=\"hidden\" name=\"") + key.toHtmlEscaped()
            + QStringLiteral("\" value=\"") + value.toHtmlEscaped() + QStringLiteral("\">\n");
    html += QStringLiteral("<button type=\"submit\">&#8594;</button>\n</form></body></html>\n");
    return html;
}

QString writeFeedbackHandoff(const QString &url, const Params &params, const QString &folder)
{
    // mkpath also succeeds for a folder that exists, so later calls can reuse it. An empty name
    // means handoffFolder could not create one.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    // Done before the file is written, because the page holds the user's name and id. The execute
    // bit lets the owner enter the folder on Unix systems.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = QDir(folder).filePath(QStringLiteral("feedback.html"));
    // QSaveFile writes to a temporary file and puts it at the path on commit, so a failed write
    // leaves an earlier page whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The result needs no check here: QSaveFile remembers a write error and commit then fails.
    file.write(feedbackHandoffHtml(url, params).toUtf8());
    if (!file.commit())
        return {};
    // Has to follow commit, which is what puts the new file at this path.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

bool openFeedback(const TuCaoPageArgs &args, const std::optional<User> &user)
{
    const QUrl target(args.url, QUrl::StrictMode);
    if (!UrlOpener::isWebAddress(target))
        return false;
    // The user and the client description go only to the service's own https pages, by the
    // rule of the web pages' identification text; any other address (plain http, or a host of
    // a notice, banner or question) opens as it is.
    if (!PackageUtils::isOwnWebPage(target))
        return openUrl(args.url, false);
    const QString page = writeFeedbackHandoff(args.url, feedbackParams(user), handoffFolder());
    // A failed write opens nothing; there is no fallback to the address without the data.
    if (page.isEmpty()) {
        qDebug() << "web_pages: the feedback hand-off page could not be written";
        return false;
    }
    // Without a browser the user is shown the page's own address (opened so, it carries no
    // identity).
    return UrlOpener::openOrTell(QUrl::fromLocalFile(page), target);
}

} // namespace web_pages

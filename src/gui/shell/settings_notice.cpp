#include "gui/shell/settings_notice.h"

#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/kit/nx_dialog_react.h"

#include <QDir>
#include <QStringList>

void SettingsNotice::showOnce(QWidget *context)
{
    if (!context || !KV::isOpen())
        return;
    const std::optional<KV::OpenNotice> notice = KV::takeOpenNotice();
    if (!notice)
        return;
    whenDone(showDialogReact(context, S::current().settings_unreadable_title(), message(*notice),
                 { .barrierDismissible = false, .withCancel = false }),
        context, [](bool) {});
}

QString SettingsNotice::message(const KV::OpenNotice &notice)
{
    const S &s = S::current();
    QStringList parts;
    if (!notice.keptCopies.isEmpty()) {
        QStringList paths;
        for (const QString &path : notice.keptCopies)
            paths.append(QDir::toNativeSeparators(path));
        parts.append(
            s.settings_damaged_kept_prefix() + QLatin1Char('\n') + paths.join(QLatin1Char('\n')));
    }
    if (notice.keyFileMissing)
        parts.append(s.settings_key_missing());
    if (notice.writesRefused)
        parts.append(s.settings_unreadable_not_saved());
    return parts.join(QStringLiteral("\n\n"));
}

#include "gui/pickers/wheel_labels.h"

#include <QLocale>

namespace {

bool chinese()
{
    return QLocale().language() == QLocale::Chinese;
}

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

namespace wheel_labels {

QString year(int value)
{
    return chinese() ? padded(value, 4) + QStringLiteral("年") : padded(value, 4);
}

QString month(int value)
{
    return chinese() ? padded(value, 2) + QStringLiteral("月")
                     : QLocale().standaloneMonthName(value, QLocale::ShortFormat);
}

QString day(int value)
{
    return chinese() ? padded(value, 2) + QStringLiteral("日") : padded(value, 2);
}

QString hour(int value)
{
    return u' ' + (chinese() ? padded(value, 2) + QStringLiteral("时") : padded(value, 2)) + u' ';
}

QString minute(int value)
{
    return u' ' + (chinese() ? padded(value, 2) + QStringLiteral("分") : padded(value, 2)) + u' ';
}

} // namespace wheel_labels

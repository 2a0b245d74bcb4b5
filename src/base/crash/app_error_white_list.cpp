/*
 * Recognises layout messages of the view toolkit by the way they begin, comparing case and
 * quotation marks exactly.
 */
#include "base/crash/app_error_white_list.h"

const QString &AppErrorWhiteList::overflowPrefix()
{
    static const QString prefix = QStringLiteral("QWidget::setGeometry: Unable to set geometry");
    return prefix;
}

const QString &AppErrorWhiteList::boxLayoutPrefix()
{
    static const QString prefix = QStringLiteral("\"qboxlayout.cpp\"");
    return prefix;
}

bool AppErrorWhiteList::shouldIgnore(const QString &text)
{
    return text.startsWith(overflowPrefix()) || text.startsWith(boxLayoutPrefix());
}

QString AppErrorWhiteList::filterErrorMsg(const QString &text)
{
    // "QWidget::setGeometry: Unable to set geometry 10x10" loses its " 10x10"; box-layout messages
    // keep their full text.
    return text.startsWith(overflowPrefix()) ? overflowPrefix() : text;
}

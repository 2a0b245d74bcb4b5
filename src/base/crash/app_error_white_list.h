#pragma once

#include <QString>

// Errors of the view toolkit's layout that say nothing about a fault of ours and are not
// reported: the warning that a window could not take the size its layout asks for, and the
// layout's own assertion messages, which begin with the location of the box-layout source file.
class AppErrorWhiteList
{
public:
    // "QWidget::setGeometry: Unable to set geometry"
    static const QString &overflowPrefix();
    // "\"qboxlayout.cpp\""
    static const QString &boxLayoutPrefix();

    // Whether the text begins with one of the two prefixes.
    static bool shouldIgnore(const QString &text);
    // A text that begins with the overflow warning becomes the warning alone (its sizes vary, so
    // equal reports stay equal); any other text is returned unchanged.
    static QString filterErrorMsg(const QString &text);
};

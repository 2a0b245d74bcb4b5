#pragma once

#include "gui/navigation/base_page.h"

#include <QColor>

class NXAppBar;

// The placeholder a page shows until its data is loaded: the page's app bar (with `title`,
// `centerTitle`, `backgroundColor` and `leading`) and no body; without a title, no app bar.
class LazyLoadEmptyPage : public BasePage
{
    Q_OBJECT
public:
    explicit LazyLoadEmptyPage(const QString &title = QString(), bool centerTitle = false,
        const QColor &backgroundColor = QColor(), QWidget *leading = nullptr,
        QWidget *parent = nullptr);

    // Null without a title.
    NXAppBar *appBar() const { return bar_; }

private:
    NXAppBar *bar_ = nullptr;
};

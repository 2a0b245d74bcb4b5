#pragma once

#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

// How a view looks after a theme switch it lived through, beside a fresh one made in the new
// theme: the test of "follows a theme switch" that does not depend on how a view styles itself
// (palette, font, style sheet, painting), since it compares what is drawn.
struct ThemeSwitchLook
{
    QImage switched; // the view that lived through the switch
    QImage fresh; // the same view made in the new theme
    // The share of pixels that differ between the two (1 when the sizes differ).
    double differingShare = 1;
};

// `ready`, once no control of `view` is marked as under the pointer: a window of the offscreen
// platform has no pointer of its own, and a control the test's pushes and pops left marked as
// under it would be drawn hovered in one of the two views only. For a row's `ready` test.
inline bool withoutPointer(QWidget *view, bool ready)
{
    for (QWidget *child : view->findChildren<QWidget *>()) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(child, &leave);
    }
    return ready;
}

// The share of pixels of `a` and `b` whose colours differ by more than a rounding.
inline double differingPixelShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (std::abs(qRed(p[col]) - qRed(q[col])) > 2
                || std::abs(qGreen(p[col]) - qGreen(q[col])) > 2
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > 2)
                ++differing;
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

// Pushes `make()` on `nav` in the theme opposite to `dark` and waits for `ready`; with `covered`
// pushes a plain page over it (so it is hidden, as a page under the top one is); switches to the
// `dark` theme, pops the cover, and renders the view. Then replaces it with a fresh `make()` in
// the `dark` theme, waits for `ready` and renders that. `switched`, when given, gets the view
// that lived through the switch before it goes (a screenshot). The `dark` theme stays in force.
inline ThemeSwitchLook lookAfterThemeSwitch(Navigator *nav, const std::function<QWidget *()> &make,
    const std::function<bool(QWidget *)> &ready, bool dark, bool covered,
    const std::function<void(QWidget *)> &switched = {})
{
    ThemeSwitchLook look;
    const auto open = [&]() -> QWidget * {
        QWidget *view = make();
        nav->push(view);
        if (!spinUntil([&] { return ready(view); }) || !settleAnimations(nav))
            ADD_FAILURE() << "the view did not settle";
        return view;
    };
    AppTheme::instance().apply(AppTheme::build(!dark));
    QPointer<QWidget> lived = open();
    if (covered) {
        nav->push(new QWidget);
        settleAnimations(nav);
        EXPECT_FALSE(lived->isVisible());
    }
    AppTheme::instance().apply(AppTheme::build(dark));
    settleAnimations(nav);
    // What the views let go of in the switch (a chart's old axes) goes, as the event loop would.
    flushDeletes();
    if (covered) {
        nav->pop();
        settleAnimations(nav);
    }
    // Drawn without the keyboard focus, which each of the two may have given another control.
    const auto unfocused = [](QWidget *view) {
        if (QWidget *focused = view->focusWidget())
            focused->clearFocus();
        return renderWidget(view, 1.0);
    };
    look.switched = unfocused(lived);
    if (switched)
        switched(lived);
    nav->pop();
    flushDeletes();
    QWidget *fresh = open();
    look.fresh = unfocused(fresh);
    nav->pop();
    flushDeletes();
    look.differingShare = differingPixelShare(look.switched, look.fresh);
    return look;
}

// A view of a theme switch table: its name (in traces and screenshot names), how it is made and
// when it has settled; `shot`: a page shown in the screenshots (a bare part is not).
struct ThemeSwitchRow
{
    const char *view;
    std::function<QWidget *()> make;
    std::function<bool(QWidget *)> ready;
    bool shot = true;
};

// Every row switched both ways, on top and covered: each looks as the same view made fresh in
// the new theme.
inline void expectLookAsFreshAfterThemeSwitch(Navigator *nav, const QList<ThemeSwitchRow> &rows)
{
    ApplicationFontScope fonts;
    for (const ThemeSwitchRow &row : rows) {
        for (const bool dark : { true, false }) {
            for (const bool covered : { false, true }) {
                SCOPED_TRACE(QStringLiteral("%1 to %2%3")
                                 .arg(QLatin1String(row.view),
                                     dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                     covered ? QStringLiteral(", covered") : QString())
                                 .toStdString());
                const ThemeSwitchLook look
                    = lookAfterThemeSwitch(nav, row.make, row.ready, dark, covered);
                EXPECT_EQ(look.differingShare, 0.0);
            }
        }
    }
}

// The rows' pages after a switch while covered, in every theme and language, written as
// <view>_switched_<theme>_<language>.png to the screenshot folder (NELVOX_SCREENSHOTS_DIR).
inline void shootAfterThemeSwitch(Navigator *nav, const QList<ThemeSwitchRow> &rows)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        for (const ThemeSwitchRow &row : rows) {
            if (!row.shot)
                continue;
            lookAfterThemeSwitch(nav, row.make, row.ready, look.dark, true, [&](QWidget *view) {
                EXPECT_TRUE(saveWidgetScreenshot(view,
                    shots
                        + QStringLiteral("/%1_switched_%2.png")
                              .arg(QLatin1String(row.view), look.suffix())));
            });
        }
    });
}

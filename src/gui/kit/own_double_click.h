#pragma once

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <optional>

// Tells a double click that ends a widget's own click from one whose first click went elsewhere.
// Qt gives the second press of a double click, as a double-click event, to whatever widget lies
// under the pointer by then, also when the first click was another widget's that went away in
// between (a sheet that the click closed, such as a day grid over an editor's rows). QWidget's
// default takes that event for a press, so the widget beneath made a tap the user never aimed
// at it. A tappable widget notes the end of each click it took itself (`clickEnded`) and takes
// a double click as a press only when it `follows` one of them.
class OwnDoubleClick
{
public:
    void clickEnded(const QMouseEvent &release) { lastRelease_ = release.timestamp(); }

    bool follows(const QMouseEvent &doubleClick) const
    {
        if (!lastRelease_ || doubleClick.timestamp() < *lastRelease_)
            return false;
        const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        return doubleClick.timestamp() - *lastRelease_ <= interval;
    }

private:
    std::optional<quint64> lastRelease_;
};

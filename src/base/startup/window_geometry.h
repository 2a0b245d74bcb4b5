#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

class QSize;

// A display as the platform reports it, in logical pixels.
struct DisplayInfo
{
    QSizeF size;
    // The work area without task bars; missing when the platform does not know it.
    std::optional<QSizeF> visibleSize;
    double scaleFactor = 1.0;
};

// The platform's list of displays. Production reads the screens of the windowing system; tests
// install a list of their own.
class ScreenSource
{
public:
    virtual ~ScreenSource() = default;
    virtual QList<DisplayInfo> displays() const = 0;

    // The source in use: the windowing system's unless a test installed another one.
    static const ScreenSource &current();
    // Installs `source` (not owned); nullptr restores the windowing system's.
    static void install(const ScreenSource *source);
};

class SystemScreenSource final : public ScreenSource
{
public:
    QList<DisplayInfo> displays() const override;
};

// The start size of the window, and the size stored for the next start.
class WindowGeometry
{
public:
    static constexpr double kDefaultWidth = 1200;
    static constexpr double kDefaultHeight = 700;
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 500;
    // A stored side above this is taken for damage, not for a size.
    static constexpr double kMaximumStoredSide = 65535;
    // The system settings of the stored size, written as doubles.
    static inline const QString kWidthKey = QStringLiteral("window_last_w");
    static inline const QString kHeightKey = QStringLiteral("window_last_h");

    // One side of the stored size, read leniently: an integer or a double above 0 and at most
    // kMaximumStoredSide. Anything else (nothing stored, a text, 0 or less, an absurd number, a
    // store that cannot be read) gives none, so that the side takes its default.
    static std::optional<double> storedSide(const QString &key);
    // Stores `size` for the next start, both sides in one file write; whether it was written.
    static bool storeSize(const QSize &size);

    // The smallest visible width and the smallest visible height among the displays, each axis on
    // its own (1920 x 1040 and 1280 x 1400 give 1280 x 1040). A display without a visible size
    // counts with its full size; a display that reports an empty size is ignored, so that it
    // cannot shrink the window to its minimum. Infinite on an axis that no display limits.
    static QSizeF monitorLimit(const QList<DisplayInfo> &displays);

    // The stored size (1200 x 700 for a missing axis), each axis limited to the monitor limit.
    static QSizeF startSize(
        std::optional<double> storedWidth, std::optional<double> storedHeight, QSizeF monitorLimit);
};

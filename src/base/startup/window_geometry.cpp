/*
 * Works out the size the window starts with and keeps that size between runs. The displays of the
 * current ScreenSource go through monitorLimit() to a limit, which startSize() applies to the
 * sides read by storedSide(). A side that is missing or unusable falls back to its default without
 * affecting the other.
 */
#include "base/startup/window_geometry.h"

#include "base/kv/kv.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

// Not owned: an installed source has to outlive its use here. Null selects the system's screens.
const ScreenSource *gScreenSource = nullptr;

} // namespace

const ScreenSource &ScreenSource::current()
{
    static const SystemScreenSource system;
    return gScreenSource ? *gScreenSource : system;
}

void ScreenSource::install(const ScreenSource *source)
{
    gScreenSource = source;
}

QList<DisplayInfo> SystemScreenSource::displays() const
{
    QList<DisplayInfo> out;
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        DisplayInfo info;
        info.size = screen->size();
        info.visibleSize = QSizeF(screen->availableSize());
        info.scaleFactor = screen->devicePixelRatio();
        out.append(info);
    }
    return out;
}

QSizeF WindowGeometry::monitorLimit(const QList<DisplayInfo> &displays)
{
    // With no usable display the limit stays infinite, and the min() in startSize() then changes
    // nothing.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double width = kInfinity;
    double height = kInfinity;
    for (const DisplayInfo &display : displays) {
        QSizeF size = display.size;
        if (display.visibleSize && !display.visibleSize->isEmpty())
            size = *display.visibleSize;
        qDebug() << "display size" << display.size << "scale" << display.scaleFactor << "visible"
                 << (display.visibleSize ? *display.visibleSize : QSizeF());
        if (size.isEmpty())
            continue;
        // The sides are taken separately, so the limit fits every display: 1920x1080 beside
        // 1080x1920 gives 1080x1080.
        width = std::min(width, size.width());
        height = std::min(height, size.height());
    }
    return { width, height };
}

QSizeF WindowGeometry::startSize(
    std::optional<double> storedWidth, std::optional<double> storedHeight, QSizeF monitorLimit)
{
    const double width = storedWidth.value_or(kDefaultWidth);
    const double height = storedHeight.value_or(kDefaultHeight);
    return { std::min(width, monitorLimit.width()), std::min(height, monitorLimit.height()) };
}

std::optional<double> WindowGeometry::storedSide(const QString &key)
{
    std::optional<double> side;
    try {
        if (!KV::containsKey(key))
            return std::nullopt;
        // The inner try handles only the type mismatch. An exception from the integer read in its
        // handler still reaches the outer catch, and an absent integer becomes 0, which the range
        // check rejects.
        try {
            side = KV::getSysDouble(key);
        } catch (const KvTypeError &) {
            // Written as an integer (by hand, or by another writer): still a size.
            side = double(KV::getSysInt(key).value_or(0));
        }
    } catch (const std::exception &e) {
        qWarning() << "=====stored window size unreadable, using the default:" << key << e.what();
        return std::nullopt;
    }
    // NaN compares false with everything, so the two range comparisons alone would let it through.
    if (!side || !std::isfinite(*side) || *side <= 0 || *side > kMaximumStoredSide) {
        qWarning() << "=====stored window size out of range, using the default:" << key
                   << side.value_or(0);
        return std::nullopt;
    }
    return side;
}

bool WindowGeometry::storeSize(const QSize &size)
{
    KV::Batch batch;
    // Saved as doubles because storedSide() reads a double first.
    KV::saveSysDouble(kWidthKey, size.width());
    KV::saveSysDouble(kHeightKey, size.height());
    return batch.commit();
}

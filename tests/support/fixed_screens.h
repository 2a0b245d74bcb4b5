#pragma once

#include "base/startup/window_geometry.h"

// The displays the window sees while it lives (installed as the ScreenSource).
class FixedScreens final : public ScreenSource
{
public:
    explicit FixedScreens(QList<DisplayInfo> displays)
        : displays_(std::move(displays))
    {
        ScreenSource::install(this);
    }
    ~FixedScreens() override { ScreenSource::install(nullptr); }
    FixedScreens(const FixedScreens &) = delete;
    FixedScreens &operator=(const FixedScreens &) = delete;

    QList<DisplayInfo> displays() const override { return displays_; }

private:
    QList<DisplayInfo> displays_;
};

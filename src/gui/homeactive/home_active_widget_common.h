#pragma once

#include "gui/homeactive/home_active_widget_base.h"

class IconButton;
class NXSecondaryButton;
class QLabel;
class RowSurface;

// The ordinary activity banner: one row on a rounded surface (16 of padding at the left, 8
// elsewhere) with the title filling the width, a small secondary button labelled with the link's
// caption ("View" without one) and a close icon (16, hint colour, 8 around it). The button and a
// tap anywhere else on the row open the link (`startGoto`); the icon closes the banner
// (`onClose`).
class HomeActiveWidgetCommon : public HomeActiveWidgetBase
{
    Q_OBJECT
public:
    explicit HomeActiveWidgetCommon(const HomeActivity &activity,
        HomeActivityProvider *provider = nullptr, QWidget *parent = nullptr);

    // Views (tests).
    RowSurface *surface() const { return surface_; }
    QLabel *titleLabel() const { return title_; }
    NXSecondaryButton *gotoButton() const { return goto_; }
    IconButton *closeButton() const { return close_; }

protected:
    void retranslate() override;

private:
    void applyTheme();

    RowSurface *surface_;
    QLabel *title_;
    NXSecondaryButton *goto_;
    IconButton *close_;
};

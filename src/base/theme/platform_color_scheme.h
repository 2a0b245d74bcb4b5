#pragma once

#include <QObject>

#include <optional>

// The platform's light or dark mode. Qt 6.4 has no interface for it, so the platform's palette
// tells: it counts as dark when its window colour is darker than its text. The application sets
// its own palette, so the platform's is read before that happens and read again (briefly without
// the application's palette) whenever the platform reports a change of its theme. An override
// stands in for the platform (tests, or a platform whose palette says nothing useful). Emits
// `changed` whenever the answer changes.
class PlatformColorScheme : public QObject
{
    Q_OBJECT
public:
    // The first call reads the platform's palette: make it before the application sets its own.
    static PlatformColorScheme &instance();

    bool isDark() const;
    // Sets the answer regardless of the palette; none returns to the palette.
    void setOverride(std::optional<bool> dark);

    // Reads the platform's palette again (on a platform theme change).
    void resample();

Q_SIGNALS:
    void changed(bool dark);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlatformColorScheme();
    void notifyIfChanged();

    std::optional<bool> override_;
    bool platformDark_ = false;
    bool last_ = false;
    bool resampling_ = false;
};

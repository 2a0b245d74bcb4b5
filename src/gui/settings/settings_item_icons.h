#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// The icon at the start of a settings row ("setting_theme", "setting_loginrecord", ...): a
// glyph of the icon font in the name's own colour, 24 by 24. The same names serve the
// cross-platform page and the base-currency row, and the names of the cross-platform page's
// pictures (a file name without ".svg") give the glyph shown where a picture cannot be fetched;
// an unknown name draws the settings glyph.
class SettingsItemIcons : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsItemIcons(QString name, QWidget *parent = nullptr);

    const QString &name() const { return name_; }
    QSize sizeHint() const override { return { 24, 24 }; }

    // The glyph and colour that draw `name`.
    static QString glyphOf(const QString &name);
    static QColor colorOf(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString name_;
};

#pragma once

#include "base/records/asset.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// The square icon of an account: its picture (a packaged "assets/..." path or a web address,
// fitted inside the square) and, while there is none (no address, still loading, or the picture
// could not be loaded), a stand-in: the first letter of the account's name on a disc tinted with
// the account's colour (else the colour of its kind), so a row never starts with an empty gap.
class AssetIconWidget : public QWidget
{
    Q_OBJECT
public:
    AssetIconWidget(const QString &address, const QString &name, const QColor &tint, int size,
        QWidget *parent = nullptr);
    // The icon of `asset`: its "icon" address, its name and its colour (or its kind's).
    static AssetIconWidget *of(const Asset &asset, int size, QWidget *parent = nullptr);
    // The tint of the stand-in of `asset`: its own colour when it names one, else its kind's.
    static QColor tintOf(const Asset &asset);

    const QString &address() const { return address_; }
    // The letter the stand-in shows ("?" for an empty name).
    QString standInText() const;
    bool showsStandIn() const { return image_.isNull(); }
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString address_;
    QString name_;
    QColor tint_;
    QImage image_;
};

#pragma once

#include "base/records/asset.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// The square icon of an account: its picture (a packaged "assets/..." path or a web address,
// fitted inside the square) and, while there is none (no address, still loading, or the picture
// could not be loaded), a stand-in on a disc tinted with the account's colour (else the colour of
// its kind), so a row never starts with an empty gap: the glyph of the account's kind (a bank,
// a card, a wallet...), or the first letter of its name for a kind without one.
class AssetIconWidget : public QWidget
{
    Q_OBJECT
public:
    // `glyph`: the icon font's ligature of the stand-in; empty: the first letter of `name`.
    AssetIconWidget(const QString &address, const QString &name, const QColor &tint, int size,
        QWidget *parent = nullptr, const QString &glyph = QString());
    // The icon of `asset`: its "icon" address, its name, its kind's glyph and its colour (or its
    // kind's).
    static AssetIconWidget *of(const Asset &asset, int size, QWidget *parent = nullptr);
    // The tint of the stand-in of `asset`: its own colour when it names one, else its kind's.
    static QColor tintOf(const Asset &asset);
    // The glyph of an account of kind `type` and sub-type `stype` (Asset::kType..., the
    // bank-bound, debt and loan sub-types); empty for a kind the application does not know.
    static QString typeGlyph(int type, int stype);

    const QString &address() const { return address_; }
    // The stand-in's glyph; empty when it shows a letter.
    const QString &standInGlyph() const { return glyph_; }
    // The letter the stand-in shows without a glyph ("?" for an empty name).
    QString standInText() const;
    bool showsStandIn() const { return image_.isNull(); }
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString address_;
    QString name_;
    QString glyph_;
    QColor tint_;
    QImage image_;
};

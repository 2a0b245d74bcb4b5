#pragma once

#include <QAbstractButton>

#include <optional>

class Asset;
class QHBoxLayout;
class QLabel;

// One side of the transfer tab: the account's round icon (an empty circle without account), its
// name on one line and its balance less the card's remaining installments in bold with the
// account's currency sign. Without account the name is the side's hint ("Transfer From Account",
// "Transfer To Account") and name and balance (0) are in the hint colour. A tap runs the
// button's `clicked`; it is a Tab stop (not taken by a click), outlined while it holds the keys.
class TransferAssetCard : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TransferAssetCard(QWidget *parent = nullptr);

    void setAsset(const std::optional<Asset> &asset, const QString &emptyName);
    QString nameText() const;
    QString moneyText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *layout_;
    QWidget *icon_ = nullptr;
    QLabel *name_;
    QLabel *money_;
    bool empty_ = true;
};

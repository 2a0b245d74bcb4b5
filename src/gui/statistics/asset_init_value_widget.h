#pragma once

#include "base/records/asset.h"

#include <QWidget>

class QLabel;

// The first row of an account's bill list: the type dot in the body text colour, "Initial
// Amount" over the account's creation date, and at the right the account's initial amount (0
// without one) with the account's currency sign.
class AssetInitValueWidget : public QWidget
{
public:
    explicit AssetInitValueWidget(const Asset &asset, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }
    QLabel *dateLabel() const { return date_; }
    QLabel *amountLabel() const { return amount_; }

    // The initial amount of `asset`: its extra data's, 0 when it has none.
    static double initialAmount(const Asset &asset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTexts();

    Asset asset_;
    QLabel *title_;
    QLabel *date_;
    QLabel *amount_;
};

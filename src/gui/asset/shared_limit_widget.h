#pragma once

#include "base/records/asset.h"

#include <QWidget>

#include <optional>

class QLabel;

// The trailing part of the account editor's limit row: the card's own limit as money text; or
// the name of the card whose limit it shares with "Total Limit: <that card's limit>" under it;
// or "Not set" in the hint colour; then an arrow.
class SetCreditLimitWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SetCreditLimitWidget(QWidget *parent = nullptr);

    // `limit`: none when not set; `shareAsset`: the card whose limit is shared, if any.
    void setLimit(std::optional<double> limit, const std::optional<Asset> &shareAsset);
    QString limitText() const;
    QString shareText() const;

private:
    QLabel *limit_;
    QLabel *shareName_;
    QLabel *shareLimit_;
};

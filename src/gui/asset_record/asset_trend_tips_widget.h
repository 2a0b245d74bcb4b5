#pragma once

#include <QWidget>

#include <optional>

class QAbstractButton;

// The tip card above the trend's month cards: while a finished debt or loan without a finish date
// was found and the user has not acknowledged it, the alert icon, the title and the hint, and a
// close button. The card and the button open the explanation sheet; only its "Got it" hides the
// tip, for good for that user. Empty otherwise.
class AssetTrendTipsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AssetTrendTipsWidget(bool hasDebtWithoutEndDate, QWidget *parent = nullptr);

    // The tip shown (3) or none.
    std::optional<int> kind() const { return kind_; }
    QAbstractButton *closeButton() const { return close_; }
    // What a tap on the card or the close button does: opens the sheet.
    void onTap();
    // What the sheet's "Got it" does.
    void acknowledge();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();

    bool flag_;
    std::optional<int> kind_;
    QWidget *card_ = nullptr;
    QAbstractButton *close_ = nullptr;
};

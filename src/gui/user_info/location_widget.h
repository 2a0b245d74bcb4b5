#pragma once

#include <QWidget>

class QLabel;

// The network-region row of the sign-in and verification pages: "Location", the region's name
// (watched from `locationProvider()`) and an arrow, in a bordered card. A tap offers the two
// regions in a choice dialog; choosing one stores it and refreshes every region row.
class LocationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LocationWidget(QWidget *parent = nullptr);

    QString valueText() const;
    // Opens the choice dialog (what a tap does).
    void openChoice();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *title_;
    QLabel *value_;
};

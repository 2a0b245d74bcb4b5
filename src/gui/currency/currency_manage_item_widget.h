#pragma once

#include "base/records/currency.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;

// One row of the currency management page: the currency's picture, its name over "USD($)", the
// price over "1.0 USD/CNY", and a switch that is on while the currency is selected. Painted (the
// page lists every currency, so rows are not widgets); `CurrencyManageListView` lays them out.
class CurrencyManageItemWidget
{
public:
    struct State
    {
        bool hovered = false;
        bool pressed = false;
        bool roundedBottom = false; // the last row
        int logoWidth = 64;
        double devicePixelRatio = 1.0;
    };

    static void paint(QPainter *painter, const QRectF &rect, const Currency &currency, double price,
        const QString &baseCurrency, const State &state);
    // Where the switch is drawn in a row of `rect`.
    static QRectF switchRect(const QRectF &rect);
    static void paintSwitch(QPainter *painter, const QRectF &rect, bool on);
};

// The currency rows of the management page, one below the other, each as high as `rowHeight`;
// a tap anywhere on a row (or on its switch) calls the toggle handler with its index.
class CurrencyManageListView : public QWidget
{
    Q_OBJECT
public:
    using PriceOf = std::function<double(const Currency &)>;

    explicit CurrencyManageListView(std::function<void(int)> onToggle, QWidget *parent = nullptr);

    // Shows `currencies` with the prices `priceOf` gives and `baseCurrency` in the unit texts.
    void setRows(const QList<Currency> &currencies, PriceOf priceOf, const QString &baseCurrency);
    const QList<Currency> &rows() const { return rows_; }
    int rowHeight() const;
    QRect rowRect(int index) const;
    int rowAt(const QPoint &point) const;
    // The text of row `index` as a user reads it ("USD name USD($) ≈7.100000 1.0 USD/CNY on").
    QString rowText(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void(int)> onToggle_;
    QList<Currency> rows_;
    PriceOf priceOf_;
    QString base_;
    int hovered_ = -1;
    int pressed_ = -1;
};

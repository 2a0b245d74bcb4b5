#pragma once

#include <QAbstractButton>

#include <functional>

// The compact currency control: a currency code in medium weight followed by the kit's right
// arrow, on a transparent rounded shape. Announced as a button "Switch Currency". When enabled a
// tap calls `onTap`; when not, it ignores taps and looks the same.
class CurrencyChooseWidget : public QAbstractButton
{
    Q_OBJECT
public:
    CurrencyChooseWidget(const QString &code, std::function<void()> onTap, bool enabled = true,
        QWidget *parent = nullptr);

    void setCode(const QString &code);
    QString code() const { return text(); }
    bool isTappable() const { return tappable_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont textFont() const;
    std::function<void()> onTap_;
    bool tappable_;
    bool hovered_ = false;
};

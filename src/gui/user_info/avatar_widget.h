#pragma once

#include <QColor>
#include <QWidget>

class CircleImage;

// The signed-in user's avatar for display only (the yearly share card): a circle of `diameter`
// on white holding the picture at `address` (decoded at its drawn size), inside a 6 px ring of
// `ringColor` at 40 % opacity, inside a second 6 px ring of it at 20 %; so the view is
// `diameter` + 24 across. Without an address (nobody signed in, or no avatar) the white circle
// shows a grey person.
class AvatarWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRing = 6;

    AvatarWidget(
        const QColor &ringColor, int diameter, const QString &address, QWidget *parent = nullptr);

    const QString &address() const { return address_; }
    int diameter() const { return diameter_; }
    // The whole view's side for a picture of `diameter`.
    static int outerSize(int diameter) { return diameter + 4 * kRing; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor ringColor_;
    int diameter_;
    QString address_;
    CircleImage *picture_;
};

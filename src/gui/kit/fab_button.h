#pragma once

#include <QAbstractButton>

#include <functional>

class QTimer;

// The floating add button: a round brand-blue button with a plus, a soft shadow, the label as
// its tool tip; a press runs `onPressed`, a long press (or the context menu) `onLongPress`.
class FabButton : public QAbstractButton
{
    Q_OBJECT
public:
    FabButton(std::function<void()> onPressed, std::function<void()> onLongPress,
        const QString &label, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::function<void()> onPressed_;
    std::function<void()> onLongPress_;
    QTimer *longPress_;
    bool longPressed_ = false;
};
FabButton *buildFabButton(
    std::function<void()> onPressed, std::function<void()> onLongPress, const QString &label);

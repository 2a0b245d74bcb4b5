#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <functional>

class QPushButton;
class QTimer;
class QVariantAnimation;

// One action revealed at the end of a slidable row: its title and background are asked for at
// every build, so they follow the language and the theme.
struct SlideAction
{
    std::function<QString()> title;
    std::function<QColor()> background;
    std::function<void()> onTap;
};

// A list row that slides sideways to reveal actions at its end, as a drawer would: dragging the
// row to the left with the mouse (or a sideways swipe of the touchpad) moves it with the pointer,
// up to `extentRatio` of its width; let go past half of that, it settles open, else closed, in
// 200 ms. An action closes the row and then runs. A click that did not drag runs `tapped` while
// the row is closed and closes it while open. The actions are hidden while the row is closed, so
// the face (the row's own content) may leave its background to what lies behind the row; it
// paints one while it is moved (its x below 0), to cover the actions.
class NXSlidableRow : public QWidget
{
    Q_OBJECT
public:
    NXSlidableRow(QWidget *face, QList<SlideAction> actions, double extentRatio = 0.4,
        QWidget *parent = nullptr);

    bool isOpen() const { return open_; }
    // How far the face has moved to the left, in pixels (0 closed, extent() open).
    int offset() const { return offset_; }
    int extent() const;
    void open();
    void close();
    // Runs action `index` as a click on it would.
    void triggerAction(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void tapped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setOffset(int offset);
    void settle(bool open);
    void layoutActions();
    void restyleActions();

    QWidget *face_;
    QList<SlideAction> actions_;
    QList<QPushButton *> buttons_;
    double extentRatio_;
    QVariantAnimation *animation_;
    QTimer *wheelSettle_;
    int offset_ = 0;
    bool open_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressPos_;
    int pressOffset_ = 0;
};

#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QTimer;

// The frame-rate overlay: counts the frames the window paints and shows them per second in a
// small badge in the top right corner. Lets every click through.
class FpsOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit FpsOverlay(QWidget *parent);
    int framesPerSecond() const { return fps_; }
    // Measures and shows itself, or stops measuring and hides.
    void setRunning(bool running);
    bool isRunning() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QTimer *tick_;
    QElapsedTimer clock_;
    int frames_ = 0;
    int fps_ = 0;
};

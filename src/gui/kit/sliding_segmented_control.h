#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class CupertinoSegItem;
class QVariantAnimation;

// A sliding segmented control: the segments side by side on a rounded track (the hint colour at
// 12 %), the selected one under a raised thumb in the card colour that slides to a newly
// selected segment (250 ms). Every segment is as wide as the widest; the labels are
// `CupertinoSegItem`s. A tap on a segment, or Left and Right while it has the focus, reports the
// segment through `segmentTapped`; the owner decides and calls `setCurrentIndex`.
class NXSlidingSegmentedControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 32;
    static constexpr int kSlideMs = 250;

    explicit NXSlidingSegmentedControl(
        const QStringList &labels, int current = 0, QWidget *parent = nullptr);

    int count() const { return int(items_.size()); }
    int currentIndex() const { return current_; }
    // Selects `index` (the thumb slides there unless `animate` is false); no signal.
    void setCurrentIndex(int index, bool animate = true);
    // Replaces the texts (a language change), keeping the selection.
    void setLabels(const QStringList &labels);
    QStringList labels() const;
    // The rectangle of segment `index` (tests tap it).
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void segmentTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int segmentAt(const QPoint &point) const;
    double segmentWidth() const;
    void placeLabels();

    QList<CupertinoSegItem *> items_;
    int current_;
    int pressed_ = -1;
    // The thumb's position, in segments (animated between two of them).
    double thumb_;
    QVariantAnimation *slide_;
};

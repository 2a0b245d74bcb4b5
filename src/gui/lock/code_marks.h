#pragma once

#include <QWidget>

// The row of places of a lock code: one mark per place, a filled mark for each typed digit and an
// empty one for each place left (never the digits themselves). The two looks are those of the
// lock's code panel and of the code-setting view.
class CodeMarks : public QWidget
{
    Q_OBJECT
public:
    enum class Look {
        // The lock's code panel: a check-mark circle in the brand blue per typed digit, a faint
        // circle (the hint colour at 30 %) per place left; marks of 20, 16 apart.
        CheckCircles,
        // The code-setting view: a dot in the main text colour per typed digit, a grey ring (the
        // hint colour at 50 %) per place left; places of 24.
        Dots,
    };

    explicit CodeMarks(Look look, int places = 4, QWidget *parent = nullptr);

    Look look() const { return look_; }
    int places() const { return places_; }
    int count() const { return count_; }
    // The number of filled marks, held between 0 and the number of places.
    void setCount(int count);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look look_;
    int places_;
    int count_ = 0;
};

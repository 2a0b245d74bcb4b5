#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The numbered tips under a list: one text per tip (each brings its own number), in the small
// body style, left-aligned and wrapped, 8 apart; no frame. The caller sets the margins
// (`setContentsMargins`) and gives the texts again when the language changes (`setTexts`).
class TipsLines : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSpacing = 8;

    explicit TipsLines(const QStringList &texts, QWidget *parent = nullptr);

    // Shows `texts`, one line per text, in place of the shown ones.
    void setTexts(const QStringList &texts);
    const QList<QLabel *> &lines() const { return lines_; }

private:
    QVBoxLayout *column_;
    QList<QLabel *> lines_;
};

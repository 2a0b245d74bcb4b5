#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

// What a list shows when it has nothing: centred, a column of minimal height with 24 of space at
// the sides and 32 above and below: the picture (a packaged vector picture, tinted with the hint
// colour, `imageHeight` high), 16 of space, the title in bold when given (then 4 of space), and
// the hint centred in the hint colour (in the small body size when there is a title). Without
// title and hint the hint is "No data" in the display language.
class EmptyListHintWidget : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kDefaultImage = QStringLiteral("assets/icons/ic_empty_list.svg");

    explicit EmptyListHintWidget(const QString &title = QString(), const QString &hint = QString(),
        const QString &image = kDefaultImage, int imageHeight = 128, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }
    QLabel *hintLabel() const { return hint_; }
    const QImage &picture() const { return picture_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTexts();

    QString titleText_;
    QString hintText_;
    QLabel *image_;
    QLabel *title_ = nullptr;
    QLabel *hint_ = nullptr;
    QImage picture_;
};

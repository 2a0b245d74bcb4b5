#pragma once

#include "base/utils/empty_reason.h"

#include <QImage>
#include <QWidget>

#include <functional>

class NXSecondaryButton;
class QLabel;
class QVBoxLayout;
struct TextStyle;

// What a page says for each reason it may be empty (EmptyReason). Fields in alphabetical order.
// A failure always reads "Load Error!" with the failure's message under it and a "Retry" button
// that runs `onRetry`; the signed-out view offers "Log In" when `onSignIn` is set.
struct EmptyReasonTexts
{
    // Nothing matches the keyword or filters.
    QString noMatchHint {};
    QString noMatchTitle {};
    // Loaded and nothing yet; with `onNothingAction` a button `nothingAction` under the hint.
    QString nothingAction {};
    QString nothingHint {};
    QString nothingTitle {};
    std::function<void()> onNothingAction {};
    std::function<void()> onRetry {};
    std::function<void()> onSignIn {};
    // The content needs a signed-in user.
    QString signedOutHint {};
    QString signedOutTitle {};
};

// What a list shows when it has nothing: centred, a column of minimal height with 24 of space at
// the sides and 32 above and below: the picture (a packaged vector picture, tinted with the hint
// colour, `imageHeight` high), 16 of space, the title in bold when given (then 4 of space), the
// hint centred in the hint colour (in the small body size when there is a title), and, when an
// action is set, 16 of space and the action's button. Without title and hint the hint is "No
// data" in the display language.
//
// Pages that tell why they are empty call `showReason` whenever the reason or the display
// language changes; the widget hides itself when there is no reason.
class EmptyListHintWidget : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kDefaultImage = QStringLiteral("assets/icons/ic_empty_list.svg");

    explicit EmptyListHintWidget(const QString &title = QString(), const QString &hint = QString(),
        const QString &image = kDefaultImage, int imageHeight = 128, QWidget *parent = nullptr);

    // Replaces the texts under the rules of the constructor (null title: no title line; null
    // hint with a title: no hint line).
    void setTexts(const QString &title, const QString &hint);
    // A button under the hint that runs `onPressed`; an empty text or no handler removes it.
    void setAction(const QString &text, std::function<void()> onPressed);
    // Says `reason` in the words of `texts` and shows itself; hides itself for no reason.
    void showReason(const EmptyReason &reason, const EmptyReasonTexts &texts);

    // Null while there is no such line.
    QLabel *titleLabel() const { return title_; }
    QLabel *hintLabel() const { return hint_; }
    // Null while no action is set.
    NXSecondaryButton *actionButton() const;
    // The reason last shown by `showReason`.
    const EmptyReason &reason() const { return reason_; }
    const QImage &picture() const { return picture_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTexts();
    // The hint's size and colour: the small body size under a title, else the body size.
    TextStyle hintStyle() const;

    QString titleText_;
    QString hintText_;
    QVBoxLayout *column_;
    QLabel *image_;
    QLabel *title_ = nullptr;
    QWidget *titleGap_ = nullptr;
    QLabel *hint_ = nullptr;
    QWidget *actionGap_ = nullptr;
    NXSecondaryButton *action_ = nullptr;
    EmptyReason reason_;
    QImage picture_;
};

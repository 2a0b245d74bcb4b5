#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QSvgWidget;
class SimpleSheetConfirmButtonWidget;

// The upload policy shown before an avatar or a book cover is picked: a picture, the rules
// ("To ensure the normal operation of the software, ...") followed by "View details", which opens
// the policy page in the browser, and "Got it", which closes the sheet and then runs the
// caller's action.
class UploadImageTipsSheet : public QWidget
{
    Q_OBJECT
public:
    // The policy page of the documentation site.
    static inline const QString kPolicyUrl
        = QStringLiteral("https://help.nelvox.example/docs/image-upload-policy");

    explicit UploadImageTipsSheet(std::function<void()> onGotIt, QWidget *parent = nullptr);

    QLabel *textLabel() const { return text_; }
    SimpleSheetConfirmButtonWidget *gotItButton() const { return button_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    std::function<void()> onGotIt_;
    QSvgWidget *picture_;
    QLabel *text_;
    SimpleSheetConfirmButtonWidget *button_;
};

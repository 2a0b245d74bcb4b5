/*
 * Shows a picture, a rich text with the upload rules and a confirm button. The whole text is one
 * link that opens the policy page, and the button closes the sheet before it runs the caller's
 * action. The text is built in retranslate(), from the constructor and again on each language or
 * palette change.
 */
#include "gui/image/upload_image_tips_sheet.h"

#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "gui/kit/themed_label.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"

#include <QEvent>
#include <QLabel>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QVBoxLayout>

UploadImageTipsSheet::UploadImageTipsSheet(std::function<void()> onGotIt, QWidget *parent)
    : QWidget(parent)
    , onGotIt_(std::move(onGotIt))
    , picture_(new QSvgWidget(QStringLiteral(":/assets/guide/upload_tips.svg"), this))
    , text_(new QLabel(this))
    , button_(nullptr)
{
    // The drawing keeps its proportions inside the fixed 160 by 120 box; a square one would be
    // drawn at 120 by 120.
    picture_->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    picture_->setFixedSize(160, 120);
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::RichText);
    text_->setCursor(Qt::PointingHandCursor);
    bindTextStyle(text_, [] { return AppTheme::current().bodyMedium; });
    // A tap anywhere on the words opens the policy page.
    connect(text_, &QLabel::linkActivated, this, [] { GotoHandler::openGoto(kPolicyUrl); });
    button_ = new SimpleSheetConfirmButtonWidget(S::current().common_i_see(), [this] {
        // The action is copied out first because closing the route may destroy this sheet, and
        // onGotIt_ with it.
        std::function<void()> action = onGotIt_;
        closeRoute(this);
        if (action)
            action();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    layout->addWidget(picture_, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(text_);
    layout->addSpacing(24);
    layout->addWidget(button_);
    retranslate();
}

void UploadImageTipsSheet::retranslate()
{
    const QString link = AppTheme::current().textMain.name();
    // The href is only a marker, since the click handler ignores it and opens kPolicyUrl. The
    // translations are escaped so that a "<" or "&" in them shows as text.
    text_->setText(QStringLiteral("<a href=\"policy\" style=\"color:%1; text-decoration:none\">%2 "
                                  "<u>%3</u></a>")
                       .arg(link, S::current().upload_image_tips().toHtmlEscaped(),
                           S::current().common_see_more().toHtmlEscaped()));
}

void UploadImageTipsSheet::changeEvent(QEvent *event)
{
    // A palette change counts too, because the link colour is written into the HTML.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
    QWidget::changeEvent(event);
}

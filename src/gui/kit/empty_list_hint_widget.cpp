#include "gui/kit/empty_list_hint_widget.h"

#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "gui/kit/buttons.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

QWidget *fixedGap(int height)
{
    auto *gap = new QWidget;
    gap->setFixedSize(1, height);
    return gap;
}

} // namespace

EmptyListHintWidget::EmptyListHintWidget(const QString &title, const QString &hint,
    const QString &image, int imageHeight, QWidget *parent)
    : QWidget(parent)
    , column_(new QVBoxLayout)
    , image_(new QLabel)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 32, 24, 32);
    outer->setSpacing(0);
    outer->addStretch(1);
    QSvgRenderer svg(QStringLiteral(":/") + image);
    const QSizeF natural = svg.isValid() ? QSizeF(svg.defaultSize()) : QSizeF(1, 1);
    const QSize shown(
        static_cast<int>(imageHeight * natural.width() / std::max(1.0, natural.height())),
        imageHeight);
    image_->setFixedSize(shown);
    image_->setAlignment(Qt::AlignCenter);
    const QImage source = NetworkImageCache::instance().image(image, shown * 2);
    const auto paintPicture = [this, source] {
        if (source.isNull())
            return;
        QImage tinted = source;
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), AppTheme::current().hintColor);
        p.end();
        tinted.setDevicePixelRatio(2);
        picture_ = tinted;
        image_->setPixmap(QPixmap::fromImage(tinted));
    };
    paintPicture();
    connect(&AppTheme::instance(), &AppTheme::changed, this, paintPicture);
    outer->addWidget(image_, 0, Qt::AlignHCenter);
    outer->addSpacing(16);
    // Title, its gap, hint, the action's gap and the action, each made when first needed.
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    outer->addLayout(column_);
    outer->addStretch(1);
    setTexts(title, hint);
    connect(&languageProvider(), &StateHolderBase::changed, this, [this] { applyTexts(); });
}

void EmptyListHintWidget::setTexts(const QString &title, const QString &hint)
{
    titleText_ = title;
    hintText_ = hint;
    const bool hasTitle = !title.isNull();
    if (hasTitle && !title_) {
        title_ = new ThemedLabel(QString(), [] {
            TextStyle style = AppTheme::current().bodyLarge;
            style.weight = QFont::Bold;
            return style;
        });
        title_->setAlignment(Qt::AlignCenter);
        title_->setWordWrap(true);
        titleGap_ = fixedGap(4);
        column_->insertWidget(0, title_);
        column_->insertWidget(1, titleGap_);
    }
    if (title_) {
        title_->setVisible(hasTitle);
        titleGap_->setVisible(hasTitle);
    }
    const bool hasHint = !hint.isNull() || !hasTitle;
    if (hasHint && !hint_) {
        hint_ = new ThemedLabel(QString(), [this] { return hintStyle(); });
        hint_->setAlignment(Qt::AlignCenter);
        hint_->setWordWrap(true);
        column_->insertWidget(title_ ? 2 : 0, hint_);
    }
    if (hint_) {
        hint_->setVisible(hasHint);
        styleText(hint_, hintStyle());
    }
    applyTexts();
}

void EmptyListHintWidget::setAction(const QString &text, std::function<void()> onPressed)
{
    const bool hasAction = !text.isEmpty() && onPressed;
    if (hasAction && !action_) {
        actionGap_ = fixedGap(16);
        action_ = new NXSecondaryButton(text);
        action_->setObjectName(QStringLiteral("emptyAction"));
        column_->addWidget(actionGap_);
        column_->addWidget(action_, 0, Qt::AlignHCenter);
    }
    if (!action_)
        return;
    action_->setText(text);
    action_->setOnPressed(hasAction ? std::move(onPressed) : std::function<void()>());
    action_->setVisible(hasAction);
    actionGap_->setVisible(hasAction);
}

NXSecondaryButton *EmptyListHintWidget::actionButton() const
{
    return action_ && !action_->isHidden() ? action_ : nullptr;
}

void EmptyListHintWidget::showReason(const EmptyReason &reason, const EmptyReasonTexts &texts)
{
    reason_ = reason;
    const S &s = S::current();
    switch (reason.kind) {
    case EmptyReason::Kind::None:
        hide();
        return;
    case EmptyReason::Kind::NothingYet:
        setTexts(texts.nothingTitle, texts.nothingHint);
        setAction(texts.nothingAction, texts.onNothingAction);
        break;
    case EmptyReason::Kind::NoMatch:
        setTexts(texts.noMatchTitle, texts.noMatchHint);
        setAction(QString(), {});
        break;
    case EmptyReason::Kind::SignedOut:
        setTexts(texts.signedOutTitle, texts.signedOutHint);
        setAction(s.login(), texts.onSignIn);
        break;
    case EmptyReason::Kind::Failed: {
        // The message under the title, unless it says no more than the title.
        const QString title = s.common_load_error();
        const QString message = reason.message.trimmed();
        setTexts(title, message.isEmpty() || message == title ? QString() : message);
        setAction(s.common_retry(), texts.onRetry);
        break;
    }
    }
    show();
}

TextStyle EmptyListHintWidget::hintStyle() const
{
    const ThemeData &theme = AppTheme::current();
    TextStyle style = titleText_.isNull() ? theme.bodyMedium : theme.bodySmall;
    style.color = theme.hintColor;
    return style;
}

void EmptyListHintWidget::applyTexts()
{
    if (title_)
        title_->setText(titleText_);
    if (hint_)
        hint_->setText(
            hintText_.isNull() && titleText_.isNull() ? S::current().common_no_data() : hintText_);
}

void EmptyListHintWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
}

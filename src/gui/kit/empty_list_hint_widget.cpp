#include "gui/kit/empty_list_hint_widget.h"

#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

EmptyListHintWidget::EmptyListHintWidget(const QString &title, const QString &hint,
    const QString &image, int imageHeight, QWidget *parent)
    : QWidget(parent)
    , titleText_(title)
    , hintText_(hint)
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
    if (!title.isNull()) {
        title_ = new ThemedLabel(title, [] {
            TextStyle style = AppTheme::current().bodyLarge;
            style.weight = QFont::Bold;
            return style;
        });
        title_->setAlignment(Qt::AlignCenter);
        title_->setWordWrap(true);
        outer->addWidget(title_);
        outer->addSpacing(4);
    }
    if (!hint.isNull() || title.isNull()) {
        const bool small = !title.isNull();
        hint_ = new ThemedLabel(QString(), [small] {
            const ThemeData &theme = AppTheme::current();
            TextStyle style = small ? theme.bodySmall : theme.bodyMedium;
            style.color = theme.hintColor;
            return style;
        });
        hint_->setAlignment(Qt::AlignCenter);
        hint_->setWordWrap(true);
        outer->addWidget(hint_);
    }
    outer->addStretch(1);
    applyTexts();
    connect(&languageProvider(), &StateHolderBase::changed, this, [this] { applyTexts(); });
}

void EmptyListHintWidget::applyTexts()
{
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

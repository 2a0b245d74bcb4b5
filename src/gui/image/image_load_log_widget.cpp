/*
 * Builds the text of a picture's load log once, in the constructor, and clears that picture from
 * the caches on request. The steps and times are read at that moment, so steps added to the log
 * later do not show. log_ may be null: the host line then holds just its prefix and clearCache()
 * returns at once. lines() reads the texts back from the labels rather than from the log, so it
 * reports what was really put into the widget.
 */
#include "gui/image/image_load_log_widget.h"

#include "base/image/image_texts.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/s.h"
#include "gui/kit/buttons.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/themed_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kMaxStepsHeight = 320;

} // namespace

ImageLoadLogWidget::ImageLoadLogWidget(
    std::shared_ptr<const ImageLoadLog> log, std::function<void()> afterClear, QWidget *parent)
    : QWidget(parent)
    , log_(std::move(log))
    , afterClear_(std::move(afterClear))
{
    title_ = new ThemedLabel(S::current().image_load_log_title(), [] {
        TextStyle style = AppTheme::current().titleLarge;
        style.pixelSize = 16;
        style.weight = QFont::Bold;
        return style;
    });
    QString elapsed;
    // Without an end time the text stays empty and its label is hidden below. A start of 1000 and
    // an end of 1120 give "120ms" after the prefix.
    if (log_ && log_->endTimeMs())
        elapsed = S::current().image_load_log_elapsed_prefix()
            + QString::number(*log_->endTimeMs() - log_->startTimeMs()) + QStringLiteral("ms");
    elapsed_ = new ThemedLabel(elapsed, [] { return AppTheme::current().bodySmall; });
    elapsed_->setVisible(!elapsed.isEmpty());
    clear_ = NXSecondaryButton::small(
        S::current().image_load_log_clear_cache(), [this] { clearCache(); });
    host_ = new ThemedLabel(ImageTexts::kLoadLogHostPrefix + (log_ ? log_->hostBase() : QString()),
        [] { return AppTheme::current().bodyMedium; });
    host_->setWordWrap(true);
    host_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(0);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title_);
    titles->addWidget(elapsed_);
    head->addLayout(titles, 1);
    head->addWidget(clear_, 0, Qt::AlignVCenter);
    layout->addLayout(head);
    layout->addSpacing(2);
    layout->addWidget(host_);
    layout->addSpacing(2);

    if (log_ && !log_->steps().isEmpty()) {
        auto *content = new QWidget;
        auto *lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        for (const ImageLoadProgress &step : log_->steps()) {
            auto *line
                = new ThemedLabel(step.toString(), [] { return AppTheme::current().bodySmall; });
            line->setContentsMargins(0, 2, 0, 2);
            lines->addWidget(line);
            steps_.append(line);
        }
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        scroll->setWidget(content);
        // Equal maximum and minimum fix the height: 100 pixels of lines give 102 and no scrolling,
        // 500 give 320 and the rest scrolls. The lines must already be in content, since its size
        // hint is measured here.
        scroll->setMaximumHeight(std::min(kMaxStepsHeight, content->sizeHint().height() + 2));
        scroll->setMinimumHeight(std::min(kMaxStepsHeight, content->sizeHint().height() + 2));
        layout->addWidget(scroll);
    }
}

void ImageLoadLogWidget::clearCache()
{
    if (!log_)
        return;
    NetworkImageFetcher::removeFromCache(log_->imageUrl());
    NetworkImageCache::instance().evict(log_->imageUrl());
    // Runs after both removals have been requested, and is skipped when no action was given.
    if (afterClear_)
        afterClear_();
}

QStringList ImageLoadLogWidget::lines() const
{
    QStringList out { title_->text() };
    // isVisibleTo() ignores whether the widget itself is on screen, so the list is right before it
    // is shown; isVisible() would leave the time out.
    if (elapsed_->isVisibleTo(this))
        out << elapsed_->text();
    out << host_->text();
    for (const QLabel *step : steps_)
        out << step->text();
    return out;
}

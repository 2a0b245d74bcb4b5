/*
 * Lays out two buttons of equal width as a bar and passes their clicks to the callbacks given at
 * construction. The busy flags are pushed in through setBusy and change only what a button paints,
 * not whether it reacts. The labels are set by retranslate, which the constructor calls once and
 * the owner calls again for a new language. The bar itself paints the background and the lines,
 * the buttons only their contents and a hover tint.
 */
#include "gui/tags/tag_list_bottom_buttons.h"

#include "base/intl/s.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// One half of the bottom bar: an icon and a small text, or a spinner while busy.
class BottomBarButton : public QAbstractButton
{
public:
    BottomBarButton(QString glyph, QWidget *parent)
        : QAbstractButton(parent)
        , glyph_(std::move(glyph))
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setMinimumHeight(48);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setBusy(bool busy)
    {
        // The bar sets both buttons at once, though often just one flag has changed; the other
        // button is spared a repaint.
        if (busy_ == busy)
            return;
        busy_ = busy;
        phase_ = 0;
        update();
    }
    bool busy() const { return busy_; }
    QSize sizeHint() const override { return { 120, 48 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        // Painted before the busy check, so a busy button still answers to the mouse.
        if (underMouse())
            painter.fillRect(rect(), withOpacity(theme.hintColor, 0.06));
        if (busy_) {
            ActivityIndicator::paintSpinner(&painter,
                QRectF(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18), theme.colorScheme.secondary,
                phase_);
            return;
        }
        const QFont font = theme.bodySmall.font();
        const int textWidth = QFontMetrics(font).horizontalAdvance(text());
        // Icon, gap and text are centred as one block. With a width of 160 and a text of 56 the
        // total is 80, so the icon starts at 40 and the text at 64.
        const int total = 20 + 4 + textWidth;
        const double x = (width() - total) / 2.0;
        Icons::paint(&painter, QRectF(x, height() / 2.0 - 10, 20, 20), glyph_, theme.textMain);
        painter.setFont(font);
        painter.setPen(theme.textMain);
        // The 2 extra only widen the text's rectangle; the centring above does not count them.
        painter.drawText(QRectF(x + 24, 0, textWidth + 2, height()), Qt::AlignVCenter, text());
    }

private:
    QString glyph_;
    bool busy_ = false;
    int phase_ = 0;
};

} // namespace

TagListBottomButtons::TagListBottomButtons(
    std::function<void()> onAddTag, std::function<void()> onAddGroup, QWidget *parent)
    : QWidget(parent)
    , addTag_(new BottomBarButton(Icons::kAdd, this))
    , addGroup_(new BottomBarButton(Icons::kNewFolder, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(addTag_, 1);
    // Leaves a gap of 1 between the buttons where the bar's own separator shows, since child
    // widgets paint over their parent.
    layout->addSpacing(1);
    layout->addWidget(addGroup_, 1);
    // The callback is copied into the connection; an empty one leaves the click without effect.
    connect(addTag_, &QAbstractButton::clicked, this, [onAddTag] {
        if (onAddTag)
            onAddTag();
    });
    connect(addGroup_, &QAbstractButton::clicked, this, [onAddGroup] {
        if (onAddGroup)
            onAddGroup();
    });
    retranslate();
}

void TagListBottomButtons::setBusy(bool tagBusy, bool groupBusy)
{
    // The members are declared by their base class because the real one is local to this source;
    // the constructor makes both of them as BottomBarButton, which the cast relies on.
    static_cast<BottomBarButton *>(addTag_)->setBusy(tagBusy);
    static_cast<BottomBarButton *>(addGroup_)->setBusy(groupBusy);
}

void TagListBottomButtons::retranslate()
{
    addTag_->setText(S::current().tag_new_tag());
    addGroup_->setText(S::current().tag_new_group());
}

void TagListBottomButtons::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ThemeData &theme = AppTheme::current();
    painter.fillRect(rect(), theme.cardColor);
    painter.fillRect(QRectF(0, 0, width(), 0.5), theme.dividerColor);
    // Lies in the gap between the buttons: at a width of 301 each button takes 150 and the line
    // starts at 150.5 - 0.5 = 150.
    painter.fillRect(QRectF(width() / 2.0 - 0.5, height() / 2.0 - 10, 1, 20), theme.dividerColor);
}

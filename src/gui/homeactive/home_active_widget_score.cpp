/*
 * Builds the rating prompt as a column and paints its two special buttons by hand. The constructor
 * stacks the close row, the title, an optional description and the link button, and collects the
 * spacers between them in a list. applySpacing rewrites the margins and those spacers together
 * when the window changes between small phone and larger; both showing and resizing lead to it,
 * and a stored mode lets repeated calls return early. Closing goes to the provider, while the link
 * button uses startGoto.
 */
#include "gui/homeactive/home_active_widget_score.h"

#include "base/homeactive/home_activity_provider.h"
#include "base/intl/s.h"
#include "base/utils/responsive.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kGap = 8;
constexpr int kCompactGap = 4;
constexpr int kPadding = 16;
constexpr int kCompactPadding = 12;

// The prompt's close button: a close icon of 12 inside a circle with a border in the divider
// colour, 4 of padding inside it.
class ScoreCloseButton : public QAbstractButton
{
public:
    ScoreCloseButton()
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(20, 20);
        // The colours are read afresh on each paint, so a theme change needs a repaint and nothing
        // else.
        connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        // The inset of half a pixel keeps the outline inside the widget: the circle runs from 0.5
        // to 19.5, and its pen of 1 then reaches exactly 0 and 20.
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(
            QPen(hasKeyboardFocus(this) ? theme.colorScheme.secondary : theme.dividerColor, 1));
        p.setBrush(underMouse() || isDown() ? withOpacity(theme.hintColor, 0.12)
                                            : QColor(Qt::transparent));
        p.drawEllipse(circle);
        // The inset of 4 on each side leaves 20 - 8 = 12 for the icon.
        Icons::paint(&p, QRectF(rect()).adjusted(4, 4, -4, -4), Icons::kClose, theme.hintColor);
    }
    // The fill depends on underMouse(), so entering and leaving must each ask for a repaint, or
    // the hover shade would lag behind the pointer.
    void enterEvent(QEnterEvent *event) override
    {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
};

// The prompt's raised button: the full width, white text at 14 on the premium accent, a soft
// shadow under it.
class ScoreGotoButton : public AbsNXButton
{
public:
    ScoreGotoButton(const QString &text, std::function<void()> onPressed)
        : AbsNXButton(text, std::move(onPressed))
    {
        // The width grows with the column, while the height stays at the 40 of the size hint.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The caption gets 16 on either side: one that measures 50 asks for 82 x 40.
        const QFontMetrics fm(font14());
        return { fm.horizontalAdvance(text()) + 32, 40 };
    }
    // The minimum does not depend on the caption, so a narrow column may squeeze the button below
    // the width of its text.
    QSize minimumSizeHint() const override { return { 64, 40 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The face leaves 2 free at the bottom for the shadow. At a height of 40 it ends at 38,
        // and the shadow, moved down by 1.5, ends at 39.5, still inside the widget.
        const QRectF face = QRectF(rect()).adjusted(1, 0, -1, -2);
        // Raised: a faint shadow a little below the face.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 30));
        p.drawRoundedRect(face.translated(0, 1.5), 6, 6);
        QColor fill = AppColors::premiumStart();
        // Pressed is tested before hovered, because a pressed button is normally under the mouse
        // as well and should get the darker of the two shades.
        if (isDown())
            fill = fill.darker(112);
        else if (underMouse())
            fill = fill.darker(106);
        p.setBrush(fill);
        p.drawRoundedRect(face, 6, 6);
        if (hasKeyboardFocus(this)) {
            p.setPen(QPen(QColor(255, 255, 255, 160), 2));
            p.setBrush(Qt::NoBrush);
            // The focus ring lies 2 inside the face, so its corners use 6 - 2 = 4 to run parallel
            // to the outer ones.
            p.drawRoundedRect(face.adjusted(2, 2, -2, -2), 4, 4);
        }
        p.setPen(Qt::white);
        p.setFont(font14());
        p.drawText(face, Qt::AlignCenter, text());
    }

private:
    // Shared by sizeHint and paintEvent, so the width that is measured belongs to the text that is
    // drawn.
    static QFont font14()
    {
        TextStyle style = AppTheme::current().bodyMedium;
        style.pixelSize = 14;
        style.weight = QFont::Medium;
        return style.font();
    }
};

} // namespace

HomeActiveWidgetScore::HomeActiveWidgetScore(
    const HomeActivity &activity, HomeActivityProvider *provider, QWidget *parent)
    : HomeActiveWidgetBase(activity, provider, parent)
    , column_(new QVBoxLayout(this))
    , close_(new ScoreCloseButton)
    , title_(new ThemedLabel(starredTitle(activity.title),
          [] {
              TextStyle bold = AppTheme::current().bodyLarge;
              bold.weight = QFont::Bold;
              return bold;
          }))
    , goto_(new ScoreGotoButton(gotoCaption(), [this] { startGoto(); }))
{
    setObjectName(QStringLiteral("homeActiveWidgetScore"));
    column_->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch(1);
    close_->setObjectName(QStringLiteral("activityClose"));
    top->addWidget(close_);
    connect(close_, &QAbstractButton::clicked, this, [this] { closeEntry(); });
    column_->addLayout(top);

    title_->setObjectName(QStringLiteral("activityTitle"));
    title_->setAlignment(Qt::AlignHCenter);
    title_->setWordWrap(true);
    column_->addWidget(title_);

    // Decided once, at construction. Without a description there is neither a label nor its
    // spacer: desc_ stays null and gaps_ holds one spacer instead of two.
    if (!activity.desc.isEmpty()) {
        gaps_ << new QSpacerItem(0, kGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column_->addSpacerItem(gaps_.last());
        desc_ = new ThemedLabel(activity.desc, [] { return AppTheme::current().bodySmall; });
        desc_->setObjectName(QStringLiteral("activityDesc"));
        desc_->setAlignment(Qt::AlignHCenter);
        desc_->setWordWrap(true);
        column_->addWidget(desc_);
    }
    gaps_ << new QSpacerItem(0, kGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column_->addSpacerItem(gaps_.last());
    goto_->setObjectName(QStringLiteral("activityGoto"));
    column_->addWidget(goto_);

    // Gives the column its first margins; showEvent and resizeEvent repeat the check once the
    // widget sits in its real window.
    applySpacing();
    retranslate();
}

void HomeActiveWidgetScore::closeEntry()
{
    // A copy of its own, so the provider's work does not depend on what this banner holds while
    // the prompt is being closed.
    const HomeActivity activity = this->activity();
    provider().closeEntry(activity);
}

QString HomeActiveWidgetScore::starredTitle(const QString &title)
{
    return QStringLiteral("🌟 ") + title + QStringLiteral(" 🌟");
}

void HomeActiveWidgetScore::retranslate()
{
    goto_->setText(gotoCaption());
    goto_->updateGeometry();
    close_->setToolTip(S::current().common_close());
}

void HomeActiveWidgetScore::showEvent(QShowEvent *event)
{
    HomeActiveWidgetBase::showEvent(event);
    applySpacing();
}

void HomeActiveWidgetScore::resizeEvent(QResizeEvent *event)
{
    HomeActiveWidgetBase::resizeEvent(event);
    applySpacing();
}

// Picks the padding and the gap as a pair: 12 and 4 in a small phone window, otherwise 16 and 8.
void HomeActiveWidgetScore::applySpacing()
{
    const bool compact = Responsive::isSmallPhone(windowSizeOf(this));
    // Resizes come often, and new margins can cause another one, so the layout is touched only
    // when the mode flips. spacingApplied_ lets the first call through: compact_ starts as false,
    // and a large window would otherwise look as if it were already done.
    if (spacingApplied_ && compact == compact_)
        return;
    spacingApplied_ = true;
    compact_ = compact;
    const int padding = compact ? kCompactPadding : kPadding;
    const int gap = compact ? kCompactGap : kGap;
    column_->setContentsMargins(padding, padding, padding, padding);
    for (QSpacerItem *spacer : std::as_const(gaps_))
        spacer->changeSize(0, gap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Changing a spacer's size does not tell the layout about it; without this call the old gaps
    // could stay in use.
    column_->invalidate();
}

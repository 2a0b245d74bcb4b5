/*
 * Shows the keypad of a CalculatePanelState and passes the index of each clicked key to it. The
 * position of a key in keys_, its cell in the grid and the index the state knows are the same
 * number, so the keys have to be created in that order. After a click refresh() reads back whether
 * saving again is possible. Texts, margins and the save colour are set apart from this, by
 * retranslate(), applyMargins() and setSaveColor().
 */
#include "gui/bill/editor/calculate_panel_widget.h"

#include "base/bill/calculate_panel_state.h"
#include "base/intl/s.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/responsive.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QTimer>

namespace {

// One key: a glyph of the icon font or a text on the card background.
class CalculateKeyButton : public QAbstractButton
{
public:
    CalculateKeyButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        guardOwnDoubleClicks(this);
        // A tap on a key must not take the keyboard focus from the widget that has it.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(CalculatePanelWidget::kKeyHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // Plain fields without setters: whoever changes one on a visible key has to call update() too.
    QString glyph;
    QColor color; // invalid: the main text colour
    bool bold = false;
    // Changes the colour only; the key still emits clicks.
    bool disabledLook = false;

    QSize sizeHint() const override { return { 64, CalculatePanelWidget::kKeyHeight }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeData &theme = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        CardBgOptions bg;
        if (isDown())
            bg.bgColor = theme.selectionBackground;
        buildCardBg(bg).paint(&p, QRectF(rect()));
        // The disabled look comes before the key's own colour, and that before the theme's text
        // colour.
        const QColor fg = disabledLook ? theme.hintColor : color.isValid() ? color : theme.textMain;
        // A glyph replaces the text. In a key of 64 by 52 its 24 pixel square starts at 20, 14.
        if (!glyph.isEmpty()) {
            const qreal size = 24;
            Icons::paint(
                &p, QRectF((width() - size) / 2.0, (height() - size) / 2.0, size, size), glyph, fg);
            return;
        }
        TextStyle style = theme.bodyLarge;
        style.pixelSize = 20;
        if (bold)
            style.weight = QFont::Bold;
        p.setFont(style.font());
        p.setPen(fg);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

// The state is held by reference and must outlive the panel.
CalculatePanelWidget::CalculatePanelWidget(CalculatePanelState &state, QWidget *parent)
    : QWidget(parent)
    , state_(state)
    , grid_(new QGridLayout(this))
{
    setFocusPolicy(Qt::NoFocus);
    // Index 6, for example, lands in row 1, column 2.
    for (int index = 0; index < 16; ++index) {
        auto *key = new CalculateKeyButton(this);
        keys_ << key;
        grid_->addWidget(key, index / 4, index % 4);
        if (const std::optional<int> digit = CalculatePanelState::digitOf(index)) {
            key->setText(QString::number(*digit));
            key->setAccessibleName(key->text());
        }
        connect(key, &QAbstractButton::clicked, this, [this, index] {
            // The key is never really disabled, so the click has to be checked here as well as
            // shown in the hint colour.
            if (index == CalculatePanelState::kIndexSaveAgain && !state_.canSaveAgain())
                return;
            state_.onCellCallback(index);
            refresh();
        });
    }
    // The cast is sound because the loop above puts nothing but CalculateKeyButton objects into
    // keys_.
    auto *backspace
        = static_cast<CalculateKeyButton *>(keys_.at(CalculatePanelState::kIndexBackspace));
    backspace->glyph = Icons::kBackspace;
    // Runs from press to release: letting go within kLongPressMs stops it and leaves an ordinary
    // click, holding longer lets it fire once.
    auto *longPress = new QTimer(this);
    longPress->setSingleShot(true);
    longPress->setInterval(kLongPressMs);
    connect(backspace, &QAbstractButton::pressed, longPress, qOverload<>(&QTimer::start));
    connect(backspace, &QAbstractButton::released, longPress, &QTimer::stop);
    connect(longPress, &QTimer::timeout, this, [this, backspace] {
        state_.onLongPressBackspace();
        // The release that follows is no tap.
        backspace->setDown(false);
    });
    static_cast<CalculateKeyButton *>(keys_.at(CalculatePanelState::kIndexMinus))->glyph
        = QStringLiteral("remove");
    static_cast<CalculateKeyButton *>(keys_.at(CalculatePanelState::kIndexPlus))->glyph
        = Icons::kAdd;
    static_cast<CalculateKeyButton *>(keys_.at(CalculatePanelState::kIndexSave))->bold = true;
    applyMargins();
    retranslate();
    refresh();
}

int CalculatePanelWidget::getButtonMargin(QSizeF window)
{
    // Mobile is tested first, so a mobile window in landscape still gets 6. The last value is left
    // for landscape windows that are neither mobile nor desktop.
    if (Responsive::isMobile(window))
        return 6;
    if (Responsive::isDesktop(window) || !Responsive::isLandscape(window))
        return 12;
    return 8;
}

void CalculatePanelWidget::setSaveColor(const QColor &color)
{
    // An invalid colour brings the key back to the main text colour.
    saveColor_ = color;
    static_cast<CalculateKeyButton *>(keys_.at(CalculatePanelState::kIndexSave))->color = color;
    keys_.at(CalculatePanelState::kIndexSave)->update();
}

void CalculatePanelWidget::refresh()
{
    auto *again = static_cast<CalculateKeyButton *>(keys_.at(CalculatePanelState::kIndexSaveAgain));
    // Repaints the key only when the answer has changed, so this is cheap to call after each
    // click.
    if (again->disabledLook != !state_.canSaveAgain()) {
        again->disabledLook = !state_.canSaveAgain();
        again->update();
    }
}

void CalculatePanelWidget::retranslate()
{
    // The digit keys are left out, as the constructor gave them their text and name for good.
    const S &s = S::current();
    keys_.at(CalculatePanelState::kIndexBackspace)->setAccessibleName(s.common_delete());
    keys_.at(CalculatePanelState::kIndexMinus)->setAccessibleName(s.a11_calculate_substract());
    keys_.at(CalculatePanelState::kIndexPlus)->setAccessibleName(s.a11_calculate_add());
    keys_.at(CalculatePanelState::kIndexSeparator)->setText(NXMoneyFormatter::decimalSep());
    keys_.at(CalculatePanelState::kIndexSeparator)
        ->setAccessibleName(s.a11_calculate_decimal_separator());
    keys_.at(CalculatePanelState::kIndexSave)->setText(s.common_save());
    keys_.at(CalculatePanelState::kIndexSave)->setAccessibleName(s.common_save());
    keys_.at(CalculatePanelState::kIndexSaveAgain)->setText(CalculatePanelState::saveAgainText());
    keys_.at(CalculatePanelState::kIndexSaveAgain)
        ->setAccessibleName(CalculatePanelState::saveAgainText());
}

void CalculatePanelWidget::applyMargins()
{
    // With a margin of 12 a panel 400 wide spends 24 on its sides and 36 on three gaps, which
    // leaves 85 for each key.
    const int margin = getButtonMargin(windowSizeOf(this));
    grid_->setContentsMargins(margin, 0, margin, margin);
    grid_->setSpacing(margin);
}

void CalculatePanelWidget::resizeEvent(QResizeEvent *event)
{
    applyMargins();
    QWidget::resizeEvent(event);
}

void CalculatePanelWidget::changeEvent(QEvent *event)
{
    // The keys read the theme colours while painting, so a repaint is enough.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

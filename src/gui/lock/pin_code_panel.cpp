/*
 * Builds a ten-key digit pad whose keys report their digit as text through one callback. The
 * constructor makes the keys in digit order before laying them out, so a key's index in `keys_`
 * equals its digit; the layout and the lookup by digit both rely on that. Keys read the current
 * theme at each repaint and keep no colours of their own.
 */
#include "gui/lock/pin_code_panel.h"

#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class PinKey : public QAbstractButton
{
public:
    PinKey(const QString &digit, QWidget *parent)
        : QAbstractButton(parent)
    {
        guardOwnDoubleClicks(this);
        setText(digit);
        // A tap leaves the keyboard focus where it was, and Tab passes the keys by.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumSize(64, 18 + 2 * 12 + 4);
    }

    QSize sizeHint() const override { return { 72, 18 + 2 * 12 + 8 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        // Pressed wins over hovered: a key held down under the mouse gets the 0.2 tint, not 0.08.
        if (isDown() || underMouse()) {
            QColor ink = theme.hintColor;
            ink.setAlphaF(isDown() ? 0.2 : 0.08);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawRoundedRect(
                QRectF(rect()).adjusted(4, 2, -4, -2), Dimens::kRadius, Dimens::kRadius);
        }
        TextStyle style = theme.bodyMedium;
        style.pixelSize = 18;
        p.setFont(style.font());
        p.setPen(theme.hintColor);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    void enterEvent(QEnterEvent *event) override
    {
        // paintEvent reads the hover state, so the tint needs a repaint to appear.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
};

} // namespace

PinCodePanel::PinCodePanel(std::function<void(const QString &)> onNumber, QWidget *parent)
    : QWidget(parent)
{
    for (int d = 0; d <= 9; ++d)
        keys_.append(new PinKey(QString::number(d), this));
    for (QAbstractButton *key : std::as_const(keys_)) {
        connect(key, &QAbstractButton::clicked, this, [onNumber, digit = key->text()] {
            if (onNumber)
                onNumber(digit);
        });
    }
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QList<QList<int>> layout = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }, { 0 } };
    for (const QList<int> &row : layout) {
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        if (row.size() == 1) {
            // 0 alone, in the middle column.
            line->addStretch(1);
            // Equal stretches on both sides leave the key about a third of the width, as in the
            // full rows.
            line->addWidget(keys_[row[0]], 1);
            line->addStretch(1);
        } else {
            for (int d : row)
                line->addWidget(keys_[d], 1);
        }
        rows->addLayout(line);
    }
}

QAbstractButton *PinCodePanel::key(const QString &digit) const
{
    bool ok = false;
    const int d = digit.toInt(&ok);
    // The length check turns away text such as "07", which converts to 7; empty text already fails
    // the conversion.
    return ok && digit.size() == 1 ? keys_.value(d) : nullptr;
}

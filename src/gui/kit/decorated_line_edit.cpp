#include "gui/kit/decorated_line_edit.h"

#include "gui/kit/decoration.h"

#include <QEvent>
#include <QPainter>

QColor inputBorderColor(bool isError, bool isFocus)
{
    const ThemeData &theme = AppTheme::current();
    if (isError)
        return theme.colorScheme.error;
    if (isFocus)
        return withOpacity(theme.colorScheme.secondary, 0.6);
    return theme.isDark() ? theme.hintColor : theme.dividerColor;
}

DecoratedLineEdit::DecoratedLineEdit(Border border, QWidget *parent)
    : QLineEdit(parent)
    , border_(border)
{
    applyStyle();
}

void DecoratedLineEdit::setError(bool error)
{
    error_ = error;
    update();
}

QColor DecoratedLineEdit::borderColor() const
{
    return inputBorderColor(error_, hasFocus());
}

void DecoratedLineEdit::applyStyle()
{
    // The border is painted here; the style sheet only clears the default one and sets the
    // inner space.
    const int padding = border_ == Border::Outlined ? 12 : 8;
    setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; padding: %1px %2px; }")
            .arg(padding)
            .arg(border_ == Border::Outlined ? 12 : 0));
}

void DecoratedLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = borderColor();
    if (border_ == Border::Outlined) {
        p.setPen(QPen(color, hasFocus() ? 1.5 : 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    } else {
        p.setPen(QPen(color, hasFocus() ? 2 : 1, Qt::SolidLine, Qt::FlatCap));
        const double y = height() - (hasFocus() ? 1.0 : 0.5);
        p.drawLine(QPointF(0, y), QPointF(width(), y));
    }
}

void DecoratedLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void DecoratedLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
}

void DecoratedLineEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

DecoratedLineEdit *buildPlainInputField()
{
    return new DecoratedLineEdit(DecoratedLineEdit::Border::Underline);
}

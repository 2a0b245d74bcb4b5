#include "gui/kit/dialog_text_field.h"

#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

DialogTextField::DialogTextField(const QString &text, const QString &hint,
    TextInputFormatters formatters, int maxLength, KeyboardType keyboard, QWidget *parent)
    : QPlainTextEdit(parent)
    , formatters_(std::move(formatters))
    , maxLength_(maxLength)
    , keyboard_(keyboard)
    , hint_(hint)
{
    if (maxLength_ > 0)
        formatters_.append(std::make_shared<LengthLimitingTextInputFormatter>(maxLength_));
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option);
    setFont(AppTheme::current().bodyLarge.font());
    switch (keyboard_) {
    case KeyboardType::Number:
        setInputMethodHints(Qt::ImhDigitsOnly);
        break;
    case KeyboardType::Decimal:
        setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        break;
    case KeyboardType::Text:
    case KeyboardType::Multiline:
        setInputMethodHints(Qt::ImhNone);
        break;
    }
    if (maxLength_ > 0) {
        // Owned by the field until a layout places it (hidden until then).
        counter_ = new ThemedLabel(
            QString(), [] { return AppTheme::current().bodySmall; }, this);
        counter_->setAlignment(Qt::AlignRight);
        counter_->hide();
    }
    setText(text);
    connect(this, &QPlainTextEdit::textChanged, this, &DialogTextField::onEdited);
}

void DialogTextField::setText(const QString &text)
{
    applying_ = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    applying_ = false;
    last_ = TextEditValue::withCursor(text);
    if (counter_)
        counter_->setText(QStringLiteral("%1/%2").arg(text.size()).arg(maxLength_));
    fitHeight();
}

void DialogTextField::onEdited()
{
    if (applying_)
        return;
    const QTextCursor cursor = textCursor();
    const TextEditValue edited { toPlainText(), cursor.anchor(), cursor.position() };
    const TextEditValue kept = TextFormatterValidator::apply(formatters_, last_, edited);
    if (kept.text != edited.text) {
        applying_ = true;
        setPlainText(kept.text);
        QTextCursor c = textCursor();
        const int at = std::clamp(
            kept.selectionExtent < 0 ? static_cast<int>(kept.text.size()) : kept.selectionExtent, 0,
            static_cast<int>(kept.text.size()));
        c.setPosition(at);
        setTextCursor(c);
        applying_ = false;
    }
    last_ = kept;
    if (counter_)
        counter_->setText(QStringLiteral("%1/%2").arg(kept.text.size()).arg(maxLength_));
    fitHeight();
}

int DialogTextField::heightForLines(int lines) const
{
    const QMargins m = contentsMargins();
    const int frame = 2 * static_cast<int>(document()->documentMargin());
    return lines * fontMetrics().lineSpacing() + m.top() + m.bottom() + frame + 2;
}

void DialogTextField::fitHeight()
{
    const int lines = std::clamp(static_cast<int>(document()->size().height()), 1, maxLines_);
    setFixedHeight(heightForLines(lines));
}

QSize DialogTextField::sizeHint() const
{
    return { 240, height() > 0 ? height() : heightForLines(1) };
}

QSize DialogTextField::minimumSizeHint() const
{
    return { 80, heightForLines(1) };
}

void DialogTextField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter
        && !(keyboard_ == KeyboardType::Multiline && (event->modifiers() & Qt::ShiftModifier))) {
        event->accept();
        Q_EMIT submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DialogTextField::setMaxLines(int lines)
{
    maxLines_ = std::max(1, lines);
    fitHeight();
}

void DialogTextField::setAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

void DialogTextField::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (hint_.isEmpty() || !document()->isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().placeholderText().color());
    const int margin = static_cast<int>(document()->documentMargin());
    const QRect area = viewport()->rect().adjusted(margin, margin, -margin, 0);
    const Qt::Alignment horizontal
        = document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(area, int(Qt::AlignTop | horizontal) | Qt::TextWordWrap, hint_);
}

void DialogTextField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

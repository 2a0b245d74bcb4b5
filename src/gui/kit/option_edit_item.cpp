/*
 * A row with a title at the left and a right-aligned text field filling the rest. The constructor
 * makes either a QLineEdit (`line_`) or a DialogTextField (`area_`), and `fieldWidget`, `text` and
 * `setText` hide which one it is. Changes in the field update the clear button and go out as
 * `textChanged`. Colours are applied at construction and after every theme change, with an event
 * filter guarding the hint colour in between.
 */
#include "gui/kit/option_edit_item.h"

#include "base/utils/precision_limit_formatter.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These hints only steer an input method such as an on-screen keyboard; limits on the text itself
// come from the formatters.
Qt::InputMethodHints hintsFor(KeyboardType type)
{
    switch (type) {
    case KeyboardType::Number:
        return Qt::ImhDigitsOnly;
    case KeyboardType::Decimal:
        return Qt::ImhFormattedNumbersOnly;
    case KeyboardType::Text:
    case KeyboardType::Multiline:
        break;
    }
    return Qt::ImhNone;
}

} // namespace

// The base reads `decoration` before `args` is moved from; after that only `args_` holds the
// values.
OptionEditItem::OptionEditItem(const QString &title, OptionEditArgs args, QWidget *parent)
    : RowSurface(args.decoration, false, parent)
    , args_(std::move(args))
    , title_(new ThemedLabel(title, [] { return rowTitleStyle(); }))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 0, 0);
    row->setSpacing(0);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 12, 0, 12);
    texts->setSpacing(2);
    texts->addWidget(title_);
    if (!args_.subTitle.isEmpty()) {
        subTitle_ = new ThemedLabel(args_.subTitle, [] { return rowSubTitleStyle(); });
        texts->addWidget(subTitle_);
    }
    row->addLayout(texts);

    TextInputFormatters formatters;
    if (args_.isMoney)
        formatters.append(std::make_shared<PrecisionLimitFormatter>(2));
    // An explicit keyboard type wins even for money: Number with `isMoney` gives digits only,
    // while `isMoney` alone gives Decimal.
    const KeyboardType keyboard
        = args_.keyboardType.value_or(args_.isMoney ? KeyboardType::Decimal : KeyboardType::Text);
    // Zero or a negative `maxLines` counts as one line.
    if (std::max(1, args_.maxLines) <= 1) {
        if (args_.maxLength > 0)
            formatters.append(std::make_shared<LengthLimitingTextInputFormatter>(args_.maxLength));
        line_ = new QLineEdit(args_.text);
        line_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line_->setPlaceholderText(args_.hint);
        line_->setInputMethodHints(hintsFor(keyboard));
        validator_ = new TextFormatterValidator(formatters, line_);
        // The validator is told the text the field already holds, as `setText` does for later
        // changes made by code.
        validator_->setCurrentText(args_.text);
        line_->setValidator(validator_);
        // With a validator set, QLineEdit emits this only when the text is acceptable.
        connect(line_, &QLineEdit::returnPressed, this, [this] {
            if (args_.onSubmitted)
                args_.onSubmitted(line_->text());
        });
        // Unlike `textEdited`, this signal also fires for changes made by code, so `setText`
        // reaches listeners too. `clear_` is null unless `showClear` is set.
        connect(line_, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (clear_)
                clear_->setVisible(!text.isEmpty() && args_.enabled);
            Q_EMIT textChanged(text);
        });
    } else {
        area_ = new DialogTextField(args_.text, args_.hint, formatters, args_.maxLength, keyboard);
        area_->setMaxLines(args_.maxLines);
        area_->setAlignment(Qt::AlignRight);
        connect(area_, &DialogTextField::submitted, this, [this] {
            if (args_.onSubmitted)
                args_.onSubmitted(area_->text());
        });
        connect(area_, &QPlainTextEdit::textChanged, this, [this] {
            if (clear_)
                clear_->setVisible(!area_->text().isEmpty() && args_.enabled);
            Q_EMIT textChanged(area_->text());
        });
    }
    QWidget *field = fieldWidget();
    field->setEnabled(args_.enabled);
    row->addWidget(field, 1);
    if (args_.showClear) {
        auto *clear = new IconButton(Icons::kClearFilled);
        clear->setButtonSize(32);
        clear->setIconSize(18);
        clear->setFocusPolicy(Qt::NoFocus);
        clear->setIconColor(AppTheme::current().hintColor);
        clear_ = clear;
        // Set by hand because the starting text was put in before the change signal was connected.
        clear_->setVisible(!args_.text.isEmpty() && args_.enabled);
        // `onClear` runs after the field has been emptied. The button takes no focus, so a press
        // leaves the cursor in the field.
        connect(clear_, &QAbstractButton::clicked, this, [this] {
            setText(QString());
            if (args_.onClear)
                args_.onClear();
        });
        row->addWidget(clear_);
        row->addSpacing(8);
    }
    // Installed before the first `applyFieldStyle`, so that the events its style sheet causes
    // already pass through the filter.
    fieldWidget()->installEventFilter(this);
    applyFieldStyle();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &OptionEditItem::applyFieldStyle);
}

QWidget *OptionEditItem::fieldWidget() const
{
    return line_ ? static_cast<QWidget *>(line_) : static_cast<QWidget *>(area_);
}

QString OptionEditItem::text() const
{
    return line_ ? line_->text() : area_->text();
}

void OptionEditItem::setText(const QString &text)
{
    if (line_) {
        // QLineEdit runs its validator inside `setText`, so the validator has to know the new text
        // first; otherwise it would still hold the old one during that check.
        validator_->setCurrentText(text);
        line_->setText(text);
    } else {
        area_->setText(text);
    }
}

void OptionEditItem::applyFieldStyle()
{
    const ThemeData &theme = AppTheme::current();
    const QColor color = args_.enabled ? theme.colorScheme.secondary : theme.disabledColor;
    // The type selector keeps the rule off the field's child widgets, and the QPlainTextEdit one
    // also matches the subclass DialogTextField. HexArgb keeps the alpha: opaque red becomes
    // #ffff0000.
    const QString css
        = QStringLiteral(
            "%1 { border: none; background: transparent; color: %2; padding: 12px 16px 12px 8px; }")
              .arg(line_ ? QStringLiteral("QLineEdit") : QStringLiteral("QPlainTextEdit"),
                  color.name(QColor::HexArgb));
    fieldWidget()->setStyleSheet(css);
    fieldWidget()->setFont(theme.bodyMedium.font());
    applyHintColour();
    if (auto *clear = qobject_cast<IconButton *>(clear_))
        clear->setIconColor(theme.hintColor);
}

void OptionEditItem::applyHintColour()
{
    QPalette palette = fieldWidget()->palette();
    const QColor hint = AppTheme::current().hintColor;
    // Ends a loop: `setPalette` sends a PaletteChange, which comes back here through the event
    // filter, and the second pass finds the colour already set.
    if (palette.color(QPalette::PlaceholderText) == hint)
        return;
    palette.setColor(QPalette::PlaceholderText, hint);
    fieldWidget()->setPalette(palette);
}

bool OptionEditItem::eventFilter(QObject *watched, QEvent *event)
{
    // Each polish by the style sheet gives the hint a faded copy of the field's text colour; the
    // hint colour goes back on after it.
    if (watched == fieldWidget()
        && (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange
            || event->type() == QEvent::PaletteChange))
        applyHintColour();
    return RowSurface::eventFilter(watched, event);
}

void OptionEditItem::mousePressEvent(QMouseEvent *event)
{
    // A press on the title or an empty part of the row also puts the cursor in the field.
    if (args_.enabled)
        fieldWidget()->setFocus(Qt::MouseFocusReason);
    RowSurface::mousePressEvent(event);
}

void OptionEditItem::showEvent(QShowEvent *event)
{
    RowSurface::showEvent(event);
    if (args_.autofocus && !focused_) {
        // Only the first showing takes the focus; hiding and showing the row again leaves it where
        // it is.
        focused_ = true;
        // Waits for the event loop so that the showing is finished first. The field is the timer's
        // context, so the call is dropped if the field is destroyed before then.
        QTimer::singleShot(0, fieldWidget(), [field = fieldWidget()] { field->setFocus(); });
    }
}

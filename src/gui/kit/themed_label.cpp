#include "gui/kit/themed_label.h"

void bindTextStyle(QWidget *widget, TextStyleFn style)
{
    styleText(widget, style());
    QObject::connect(&AppTheme::instance(), &AppTheme::changed, widget,
        [widget, style = std::move(style)] { styleText(widget, style()); });
}

ThemedLabel::ThemedLabel(const QString &text, TextStyleFn style, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    bindTextStyle(this, std::move(style));
}

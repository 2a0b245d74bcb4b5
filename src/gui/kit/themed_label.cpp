#include "gui/kit/themed_label.h"

namespace {

// Gives its widget the style of its function now and after every theme change (`styleText` keeps
// it through the widget's polishes).
class TextStyleBinding : public QObject
{
public:
    TextStyleBinding(QWidget *widget, TextStyleFn style)
        : QObject(widget)
        , widget_(widget)
        , style_(std::move(style))
    {
        QObject::connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { apply(); });
        apply();
    }

    void apply() { styleText(widget_, style_()); }

    void setStyle(TextStyleFn style)
    {
        style_ = std::move(style);
        apply();
    }

private:
    QWidget *widget_;
    TextStyleFn style_;
};

} // namespace

void bindTextStyle(QWidget *widget, TextStyleFn style)
{
    for (QObject *child : widget->children()) {
        if (auto *binding = dynamic_cast<TextStyleBinding *>(child)) {
            binding->setStyle(std::move(style));
            return;
        }
    }
    new TextStyleBinding(widget, std::move(style));
}

ThemedLabel::ThemedLabel(const QString &text, TextStyleFn style, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    bindTextStyle(this, std::move(style));
}

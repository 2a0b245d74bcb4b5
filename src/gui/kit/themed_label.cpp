#include "gui/kit/themed_label.h"

#include <QEvent>

namespace {

// Gives its widget the style of its function now and after every theme change, and what the
// widget was last given (its function's style, or another a view gave it through `styleText`)
// again whenever the widget is polished anew: polishing a widget again (as it joins another
// window, or the application's style sheet changes with the theme) puts back the font and palette
// it had when it was first polished.
class TextStyleBinding : public QObject
{
public:
    TextStyleBinding(QWidget *widget, TextStyleFn style)
        : QObject(widget)
        , widget_(widget)
        , style_(std::move(style))
    {
        widget->installEventFilter(this);
        QObject::connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { apply(); });
        apply();
    }

    void apply() { styleText(widget_, style_()); }

    void setStyle(TextStyleFn style)
    {
        style_ = std::move(style);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent right after the widget has been polished anew: what it was last given, again.
        if (watched == widget_ && event->type() == QEvent::StyleChange)
            restyleText(widget_);
        return QObject::eventFilter(watched, event);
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

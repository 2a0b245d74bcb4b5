/*
 * Switches a label still on `Qt::AutoText` to plain text through one application-wide event
 * filter, which sees the polish event before the label itself handles it.
 */
#include "gui/kit/plain_text_labels.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

class PlainTextLabelFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *label = qobject_cast<QLabel *>(watched);
                label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        }
        return false;
    }
};

} // namespace

namespace PlainTextLabels {

void install()
{
    // The pointer clears itself when the filter dies with its application, so a later application
    // object gets a new one.
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    auto *filter = new PlainTextLabelFilter(qApp);
    qApp->installEventFilter(filter);
    installed = filter;
}

} // namespace PlainTextLabels

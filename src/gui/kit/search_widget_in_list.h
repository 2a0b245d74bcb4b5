#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>

class QLineEdit;
class QAbstractButton;

// The search field above a list: a rounded card in the hint colour at 10 % holding a search
// icon, a one-line field and, while there is text, a clear icon. Each edit by the user starts
// its own 200 ms wait; when it ends and the field still holds exactly that text, `onSearch` gets
// it (as typed, not trimmed), so only text that stayed unchanged for 200 ms is searched. The
// clear icon empties the field and searches the empty text at once. The field never takes the
// focus by itself. The wait runs on `Timers`, so tests move it on with FakeTimers.
class SearchWidgetInList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 200;

    SearchWidgetInList(const QString &hint, std::function<void(const QString &)> onSearch,
        const QString &initialText = QString(), QMargins margin = { 12, 12, 12, 12 },
        QWidget *parent = nullptr);

    // The field (its text is the page's to read and set).
    QLineEdit *field() const { return field_; }
    QAbstractButton *clearButton() const { return clear_; }
    // The text last seen in the field (the initial text trimmed, then each edit as typed).
    const QString &lastText() const { return text_; }
    void setHint(const QString &hint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onEdited(const QString &text);
    void onClear();

    std::function<void(const QString &)> onSearch_;
    QLineEdit *field_;
    QAbstractButton *clear_;
    QString text_;
    QMargins margin_;
};

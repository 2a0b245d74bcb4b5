#pragma once

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QWidget>

class CalculatePanelState;
class QAbstractButton;
class QGridLayout;

// The bill editor's keypad: the 16 keys of CalculatePanelState in a 4 by 4 grid that does not
// scroll, each on the card background, `getButtonMargin` apart and around the grid except at its
// top. Digits show the digit; backspace, minus and plus an icon with an accessible label; the
// separator key the locale's separator; "Again" in the hint colour while disabled; "Save" bold in
// the colour of the current bill type. A long press on backspace clears the text. The state
// holds every rule; the widget only hands it the key indices.
class CalculatePanelWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kKeyHeight = 52;
    static constexpr int kLongPressMs = 500;

    explicit CalculatePanelWidget(CalculatePanelState &state, QWidget *parent = nullptr);

    // The spacing between keys (and the editor's chips): 6 on a mobile layout, else 12 on the
    // desktop layout or in portrait, else 8.
    static int getButtonMargin(QSizeF window);

    // The key of `index` (0 to 15).
    QAbstractButton *key(int index) const { return keys_.at(index); }
    // The save key's colour (the current bill type's).
    void setSaveColor(const QColor &color);
    // Reads whether save-and-record-another is enabled again.
    void refresh();
    void retranslate();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyMargins();

    CalculatePanelState &state_;
    QGridLayout *grid_;
    QList<QAbstractButton *> keys_;
    QColor saveColor_;
};

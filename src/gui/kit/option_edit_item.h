#pragma once

#include "gui/kit/dialog_text_field.h"
#include "gui/kit/option_item.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QAbstractButton;
class TextFormatterValidator;

// The named arguments of an option row with a text field, in alphabetical order.
struct OptionEditArgs
{
    bool autofocus = false;
    std::optional<CardBackground> decoration {};
    bool enabled = true;
    // Shown while the field is empty (amount fields: zero with two decimals).
    QString hint {};
    // An amount field: decimal keyboard and at most 2 decimals (`PrecisionLimitFormatter`).
    bool isMoney = false;
    // Overrides the keyboard that `isMoney` chooses.
    std::optional<KeyboardType> keyboardType {};
    // Above 0: at most that many characters (12 for amounts, 500 for remarks).
    int maxLength = -1;
    // Below 1 counts as 1.
    int maxLines = -1;
    // After the clear button emptied the field.
    std::function<void()> onClear {};
    // The keyboard's action key ("done").
    std::function<void(const QString &)> onSubmitted {};
    bool showClear = false;
    QString subTitle {};
    QString text {};
};

// An option row with a text field: 16 of padding on the left, the title block, then the field
// filling the rest with its text aligned to the right in the secondary colour (the disabled
// colour when not `enabled`) and its hint in the hint colour, without outline. Input runs through
// `PrecisionLimitFormatter` (2 decimals) when `isMoney`, then a length limit of `maxLength`. A tap
// anywhere on the row moves the focus into the field.
class OptionEditItem : public RowSurface
{
    Q_OBJECT
public:
    OptionEditItem(const QString &title, OptionEditArgs args = {}, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // The field: a line edit for one line, a growing text area for more.
    QLineEdit *lineEdit() const { return line_; }
    DialogTextField *textArea() const { return area_; }
    QWidget *fieldWidget() const;
    QAbstractButton *clearButton() const { return clear_; }
    QLabel *titleLabel() const { return title_; }
    // The subtitle, null when the row was made without one.
    QLabel *subTitleLabel() const { return subTitle_; }

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyFieldStyle();
    // The hint (placeholder) in the theme's hint colour.
    void applyHintColour();

    OptionEditArgs args_;
    QLabel *title_;
    QLabel *subTitle_ = nullptr;
    QLineEdit *line_ = nullptr;
    TextFormatterValidator *validator_ = nullptr;
    DialogTextField *area_ = nullptr;
    QAbstractButton *clear_ = nullptr;
    bool focused_ = false;
};

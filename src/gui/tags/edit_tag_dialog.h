#pragma once

#include "base/records/tag.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class DecoratedLineEdit;
class NXButtonCommon;
class QLabel;

// The form in which the user names a tag and picks its colour: the title ("Add tag" or "Edit
// tag"), the name field (centred, at most 12 characters, Enter confirms), a palette of sixteen
// colours in four columns (the chosen one ringed and checked) and a full-width "Save", enabled
// while the trimmed name is not empty. Confirming hands the trimmed name and the chosen colour
// to `onConfirm`; the caller sends the tag and closes the dialog once it is stored (meanwhile
// the form is busy).
class EditTagDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb kDefaultColor = 0xFF3792FA;
    static constexpr int kMaxNameLength = 12;
    // The palette, row by row.
    static const QList<QRgb> &palette();

    // `tag` none: a new tag, starting on `startColor` (else the default colour).
    EditTagDialog(std::optional<Tag> tag,
        std::function<void(const QString &name, const QColor &color)> onConfirm,
        std::optional<QColor> startColor = std::nullopt, QWidget *parent = nullptr);

    QColor selectedColor() const { return selected_; }
    // The palette cell marked as chosen, or -1 when the colour is not in the palette.
    int markedIndex() const;
    DecoratedLineEdit *nameField() const { return name_; }
    NXButtonCommon *saveButton() const { return save_; }
    QLabel *titleLabel() const { return title_; }
    // Taps a palette cell (what a click on it does).
    void selectCell(int index);
    // The rectangle of a palette cell, in the dialog's coordinates.
    QRect cellRect(int index) const;
    // Save or Enter; nothing while busy.
    void confirm();
    // While the tag is being sent: Save is disabled, the name cannot change and Enter and the
    // palette do nothing, so the form shows what is being sent.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateSaveEnabled();

    std::function<void(const QString &, const QColor &)> onConfirm_;
    QColor selected_;
    QLabel *title_;
    DecoratedLineEdit *name_;
    QWidget *grid_;
    NXButtonCommon *save_;
    bool saveEnabled_ = false;
    bool busy_ = false;
};

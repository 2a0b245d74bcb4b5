#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

// The bottom bar of the tag list: "Add tag" (add icon) and "Add group" (new-folder icon) side by
// side, split by a short vertical line. A button whose busy flag is set shows an activity
// indicator instead of its icon and text and can still be pressed.
class TagListBottomButtons : public QWidget
{
    Q_OBJECT
public:
    TagListBottomButtons(std::function<void()> onAddTag, std::function<void()> onAddGroup,
        QWidget *parent = nullptr);

    void setBusy(bool tagBusy, bool groupBusy);
    void retranslate();
    QAbstractButton *addTagButton() const { return addTag_; }
    QAbstractButton *addGroupButton() const { return addGroup_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *addTag_;
    QAbstractButton *addGroup_;
};

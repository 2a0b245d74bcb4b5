#pragma once

#include <QList>
#include <QScrollArea>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QVBoxLayout;

// The group names of the icon library, one under the other (scrolling when they do not fit):
// each centred with 12 of space around it; the shown group on the secondary colour at 15 % with
// its name in the secondary colour and weight 700, the others in the body colour, weight 400. A
// tap reports the group's index.
class CategoryIconGroupList : public QScrollArea
{
    Q_OBJECT
public:
    explicit CategoryIconGroupList(std::function<void(int index)> onTap, QWidget *parent = nullptr);

    void setGroups(const QStringList &names, int shown);
    void setShown(int shown);
    int shown() const { return shown_; }
    const QList<QAbstractButton *> &items() const { return items_; }

private:
    std::function<void(int)> onTap_;
    QWidget *content_;
    QVBoxLayout *column_;
    QList<QAbstractButton *> items_;
    int shown_ = 0;
};

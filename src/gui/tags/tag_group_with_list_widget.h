#pragma once

#include "base/records/tag_group.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class FlowLayout;
class QLabel;
class QAbstractButton;

// One tag group as a card: the group's name in bold ("Ungrouped" without one) with, when an
// options handler is given, a small options button (the "more" icon; an empty space of the same
// size for the ungrouped group, whose tap still calls the handler), then the group's tags as
// medium tinted chips in rows, ended by an add chip ("+Add") when an add handler is given.
class TagGroupWithListWidget : public QWidget
{
    Q_OBJECT
public:
    struct Handlers
    {
        std::function<void(const TagGroup &)> onAddTag {};
        std::function<void(const Tag &)> onTagTap {};
        std::function<void(const TagGroup &)> onGroupOption {};
    };

    TagGroupWithListWidget(TagGroup group, Handlers handlers, QWidget *parent = nullptr);

    const TagGroup &group() const { return group_; }
    QAbstractButton *optionButton() const { return option_; }
    QAbstractButton *addChip() const { return add_; }
    // The tag chips, in order.
    QList<QWidget *> chips() const;
    // The Tab stops of `cards` by what they stand for (a tag by its id, a group's options button
    // and add chip by the group's id), to find them again on cards made anew.
    static QHash<QString, QWidget *> stopsByKey(const QList<TagGroupWithListWidget *> &cards);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTexts();

    TagGroup group_;
    Handlers handlers_;
    QLabel *title_;
    QAbstractButton *option_ = nullptr;
    QAbstractButton *add_ = nullptr;
    FlowLayout *flow_;
};

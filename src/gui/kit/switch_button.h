#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

// A pill of items (each shown by its text form) on the page background colour, corner radius
// 32; the selected item lies on a card-coloured pill in the large body colour, the others in the
// small title colour. A tap on an item calls `onChanged` with its index, also on the selected
// one; the switch keeps no selection of its own. Without items it is an empty box.
class SwitchButton : public QWidget
{
    Q_OBJECT
public:
    SwitchButton(QStringList items, int selectedIndex, std::function<void(int)> onChanged,
        QWidget *parent = nullptr);

    // Items of any type, shown through `text`.
    template<typename T, typename ToText>
    static SwitchButton *of(
        const QList<T> &items, ToText text, int selectedIndex, std::function<void(int)> onChanged)
    {
        QStringList texts;
        for (const T &item : items)
            texts << text(item);
        return new SwitchButton(texts, selectedIndex, std::move(onChanged));
    }

    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }
    // Where item `index` lies.
    QRect itemRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont font() const;
    QStringList items_;
    int selected_;
    std::function<void(int)> onChanged_;
};

#pragma once

#include "gui/kit/category_painter.h"

#include <QWidget>

// A category's icon alone (budget rows, statistic rows, previews): the circle with the picture or
// the first letter, and the sub-category badge when asked; a square of `options.iconSize`.
class CategoryIconView : public QWidget
{
    Q_OBJECT
public:
    CategoryIconView(const QString &name, const QString &iconUrl, CategoryIconOptions options = {},
        QWidget *parent = nullptr);

    void setCategory(const QString &name, const QString &iconUrl);
    void setSelected(bool selected);
    // Another look of the same size (the size stays that of the first options).
    void setOptions(CategoryIconOptions options);
    const QString &name() const { return name_; }
    const QString &iconUrl() const { return iconUrl_; }
    const CategoryIconOptions &options() const { return options_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString name_;
    QString iconUrl_;
    CategoryIconOptions options_;
};

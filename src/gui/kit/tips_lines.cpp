/*
 * Keeps a column of wrapped labels in step with a list of texts: surplus labels are deleted from
 * the end, lacking ones are appended, and the labels that stay are reused with their new text.
 */
#include "gui/kit/tips_lines.h"

#include "gui/kit/themed_label.h"

#include <QVBoxLayout>

TipsLines::TipsLines(const QStringList &texts, QWidget *parent)
    : QWidget(parent)
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(kSpacing);
    setTexts(texts);
}

void TipsLines::setTexts(const QStringList &texts)
{
    // Deleting a label also takes it out of the layout.
    while (lines_.size() > texts.size())
        delete lines_.takeLast();
    while (lines_.size() < texts.size()) {
        auto *line = new ThemedLabel(
            QString(), [] { return AppTheme::current().bodySmall; }, this);
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        column_->addWidget(line);
        lines_ << line;
    }
    for (int i = 0; i < texts.size(); ++i)
        lines_.at(i)->setText(texts.at(i));
}

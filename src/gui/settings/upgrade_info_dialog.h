#pragma once

#include "base/settings/change_log.h"
#include "gui/navigation/base_page.h"

#include <QList>

class QLabel;
class QScrollArea;
class SimpleSheetHeaderWidget;

// The what's-new sheet of this build ("Changelogs"): the articles about the release and the
// lists of new features, improvements and fixes (`ChangeLogContent`), each group under its
// heading with a dot of the group's colour before every entry. A tap on an article's underlined
// title opens its address through the link handler (web addresses in the browser, in-app links
// in the application). The home window shows it once per build; the settings page's "Version
// History" row opens it at any time.
class UpgradeInfoDialog : public BasePage
{
    Q_OBJECT
public:
    explicit UpgradeInfoDialog(
        ChangeLogContent content = ChangeLogContent::current(), QWidget *parent = nullptr);

    SimpleSheetHeaderWidget *header() const { return header_; }
    QScrollArea *list() const { return list_; }
    const QList<ChangeLogRow> &rows() const { return rows_; }
    // The view of `rows()[index]`: a heading label, or an entry row whose text label is named
    // "text" and whose dot is named "dot".
    QWidget *rowView(qsizetype index) const { return views_.value(index); }
    // An entry's dot colour as drawn.
    static QColor dotColor(const QWidget *entryRow);

    QSize sizeHint() const override { return { 420, 560 }; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QList<ChangeLogRow> rows_;
    SimpleSheetHeaderWidget *header_;
    QScrollArea *list_;
    QList<QWidget *> views_;
};

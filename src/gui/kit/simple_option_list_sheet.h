#pragma once

#include "gui/kit/abs_list_sheet.h"

#include <QStringList>

// The named arguments of a simple option sheet, in alphabetical order.
struct SimpleOptionListArgs
{
    // A close button at the end of the title row (shown only with a title).
    bool closeButton = false;
    // Hint i belongs to option i; missing or extra hints are allowed.
    QStringList hints {};
    // When not empty: one picture address per option, drawn `iconSize` square.
    QStringList iconUrls {};
    int iconSize = 32;
    // Replaces the standard row of the option at an index.
    std::function<ListSheetRow(int)> itemBuilder {};
    // A row whose picture cannot be loaded (offline, or a service that serves none) leaves out
    // its box rather than show it empty: its texts start at the row's left margin.
    bool leaveOutFailedIcons = false;
    // Called with the tapped option's index and text; the opener closes the sheet.
    std::function<void(int, const QString &)> onSelected {};
    // -1: none is marked.
    int selectedIndex = -1;
    QString subTitle {};
    QString title {};
};

// A ready-made sheet of text options: each row shows its optional picture, the option text, its
// optional hint and a check mark on the selected option, with a divider line along its top. With
// `leaveOutFailedIcons` the rows are laid out again when a picture fails.
class SimpleOptionListSheet : public AbsListSheet<QString>
{
    Q_OBJECT
public:
    SimpleOptionListSheet(
        QStringList options, SimpleOptionListArgs args = {}, QWidget *parent = nullptr);

protected:
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const QString &item, int index) const override;
    void onItemTapped(const QString &item, int index) override;

private:
    QStringList options_;
    SimpleOptionListArgs args_;
};

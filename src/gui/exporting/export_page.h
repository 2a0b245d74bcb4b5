#pragma once

#include "base/book/user_session.h"
#include "gui/kit/abs_list_sheet.h"
#include "gui/navigation/base_page.h"

#include <functional>
#include <optional>

class Database;
class ExportPresenter;
class NXAppBar;
class OptionGroup;
class OptionItem;
class ProcessButton;
class QLabel;
class QPushButton;
class QWidget;

// The sheet that chooses the bill types of an export: All, Expense, Income, Reimb., Transfer,
// Repayment, Refund, Reimb. record, the chosen ones checked. A tap adds the type (see
// ExportBillTypeState); choosing All picks at once, "Confirm" picks the set tapped so far.
class ExportBillTypeSheet : public AbsListSheet<int>
{
    Q_OBJECT
public:
    using OnPick = std::function<void(const std::optional<QList<int>> &)>;
    ExportBillTypeSheet(const QString &title, std::optional<QList<int>> types, OnPick onPick);

    const std::optional<QList<int>> &working() const;
    void confirm();

protected:
    QList<ActionItem> buildActions() override;
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const int &type, int index) const override;
    void onItemTapped(const int &type, int index) override;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// The export page: which books, in which order, and (signed in) the period, the types and the
// accounts of the bills to write to a CSV file; the save dialog places the file, and the result
// row then shows its path with "View", which opens it with the system's application. The
// export runs off the window's thread (see ExportPresenter); the start button shows its busy
// state meanwhile.
class ExportPage : public BasePage
{
    Q_OBJECT
public:
    explicit ExportPage(UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    // The named filter of the save dialog, in the display language ("CSV files (*.csv)").
    static QString fileFilter();

    ExportPresenter *presenter() const { return presenter_; }
    ProcessButton *startButton() const { return start_; }
    QWidget *resultRow() const { return result_; }
    QPushButton *viewButton() const { return view_; }

    void chooseBook();
    void chooseDateRange();
    void chooseBillType();
    void chooseAsset();
    void startExport();
    void openFile();

protected:
    void retranslate() override;
    // The new theme re-polishes the labels: their own styles are given again.
    void applyTheme() override;
    void onStart() override;

private:
    void refresh();

    Database *db_;
    UserSession &session_;
    ExportPresenter *presenter_;
    NXAppBar *bar_;
    OptionItem *guide_;
    OptionGroup *common_;
    OptionItem *sort_;
    OptionItem *books_;
    OptionGroup *advanced_;
    OptionItem *date_;
    OptionItem *types_;
    OptionItem *assets_;
    QWidget *result_;
    QLabel *resultTitle_;
    QLabel *resultPath_;
    QPushButton *view_;
    QLabel *hint_;
    ProcessButton *start_;
    QLabel *sortValue_;
    QLabel *booksValue_;
    QLabel *dateValue_;
    QLabel *typesValue_;
    QLabel *assetsValue_;
};

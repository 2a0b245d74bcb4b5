#pragma once

#include "base/records/asset_type.h"
#include "base/records/asset_type_group.h"
#include "base/records/bank.h"
#include "gui/kit/abs_list_sheet.h"
#include "gui/navigation/navigator.h"

#include <functional>
#include <optional>

class Database;
class QScrollArea;
class SearchWidgetInList;
class UserSession;

// The first step of adding an account: the server's account types in named groups, as grids of
// icons (cached, refreshed at most every 12 hours). A type that needs a bank (sub-types 12 and 21)
// or a coin (46) opens the bank picker; the answer (the type, and the bank or none) comes after
// the sheet has closed. With `withInstallment`, an "Add Installment" row leads the list.
class ChooseAssetTypeSheetWidget : public AbsListSheet<AssetTypeGroup>
{
    Q_OBJECT
public:
    using OnAnswer = std::function<void(const AssetType &, const std::optional<Bank> &)>;

    // `session`: the opener's, handed on to the bank picker; `db` null: the application's
    // database.
    ChooseAssetTypeSheetWidget(OnAnswer answer, UserSession &session, bool withInstallment = false,
        Database *db = nullptr, QWidget *parent = nullptr);

    // Opens the picker as a full-height sheet (a dialog on the desktop layout).
    static ChooseAssetTypeSheetWidget *show(
        QWidget *context, OnAnswer answer, UserSession &session, bool withInstallment = false);
    // Full height, on the page background.
    static SheetOptions sheetOptions();
    // The add-account flow of the account pages: the picker, then the account editor for a type
    // of kind 1 to 4 (the "SubmitAssetPage" page with "type", "stype" and the bank's "bank").
    static void startAddAccount(QWidget *context, UserSession &session, bool withInstallment);

    // A tap on a type cell: the bank picker for a bank-bound type, else the answer.
    void chooseType(const AssetType &type);
    QWidget *body() const { return body_; }

protected:
    QWidget *buildListWidget() override;
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const AssetTypeGroup &item, int index) const override;
    // The installment row's glyphs take the theme's colours as they are built: a switch builds
    // the body again.
    void applyTheme() override;

private:
    void rebuildBody();
    void answer(const AssetType &type, const std::optional<Bank> &bank);

    OnAnswer answer_;
    UserSession &session_;
    bool withInstallment_;
    Database *db_;
    QScrollArea *scroll_ = nullptr;
    QWidget *body_ = nullptr;
};

// The banks (or coins) a bank-bound account type offers: icon, name and second name, searchable
// by any of the three names over every kind; a bank without a name is the "Bank not found?" link
// to the feedback page. The list is cached and refreshed at most every 12 hours; the server's list
// is stored only while the user of `session` who asked is still signed in.
class ChooseBankSheetWidget : public AbsListSheet<Bank>
{
    Q_OBJECT
public:
    using OnChosen = std::function<void(const Bank &)>;

    // The missing-bank feedback page.
    static inline const QString kFeedbackUrl
        = QStringLiteral("https://feedback.nelvox.example/missing-bank");

    ChooseBankSheetWidget(QString kind, OnChosen chosen, UserSession &session,
        Database *db = nullptr, QWidget *parent = nullptr);

    const QString &kind() const { return kind_; }
    SearchWidgetInList *searchWidget() const { return search_; }
    // Runs the search for `text` (what the debounced field hands over).
    void search(const QString &text);
    static bool isFeedbackRow(const Bank &bank) { return bank.name.isEmpty(); }

protected:
    QWidget *buildTitle(const QString &title, const QString &subTitle) override;
    void startLoad() override;
    ListSheetRow buildItem(const Bank &bank, int index) const override;
    void onItemTapped(const Bank &bank, int index) override;
    void onGetData(const List &list) override;

private:
    void showList(const QList<Bank> &banks);

    QString kind_;
    OnChosen chosen_;
    UserSession &session_;
    Database *db_;
    QList<Bank> fullList_;
    bool showingResults_ = false;
    SearchWidgetInList *search_ = nullptr;
};

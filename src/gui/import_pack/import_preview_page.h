#pragma once

#include "base/records/import_pack.h"
#include "gui/navigation/base_page.h"

#include <functional>
#include <optional>

class BillListView;
class Database;
class ImportPreviewPresenter;
class NXAppBar;
class ProcessButton;
class QScrollArea;
class UserSession;

// The preview of what the server read from an uploaded file: the summary card (new accounts and
// categories, whose rows list the names; the numbers of bills by kind), the bills sent along
// with the "Bill List" hint, and "Cancel Import" / "Confirm Import" at the bottom. A confirmed
// import shows `ImportSuccessSheet`, whose button closes this page; a cancelled one closes it.
// The rules are `ImportPreviewPresenter`'s. Given no pack it says "导入错误".
class ImportPreviewPage : public BasePage
{
    Q_OBJECT
public:
    // `startSync` empty: the application's synchroniser.
    ImportPreviewPage(std::optional<ImportPack> pack, UserSession &session, Database *db = nullptr,
        std::function<void()> startSync = {}, QWidget *parent = nullptr);
    ~ImportPreviewPage() override;

    ImportPreviewPresenter *presenter() const { return presenter_; }
    ProcessButton *cancelButton() const { return cancel_; }
    ProcessButton *confirmButton() const { return confirm_; }
    BillListView *billList() const { return bills_; }

    // The confirm button's press.
    void pressConfirm();

protected:
    void onStart() override;
    void retranslate() override;

private:
    void build();
    void showNames(const QString &title, const QStringList &names);

    UserSession &session_;
    ImportPreviewPresenter *presenter_ = nullptr;
    NXAppBar *bar_;
    QScrollArea *scroll_ = nullptr;
    BillListView *bills_ = nullptr;
    ProcessButton *cancel_ = nullptr;
    ProcessButton *confirm_ = nullptr;
};

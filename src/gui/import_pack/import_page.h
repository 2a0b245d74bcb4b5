#pragma once

#include "gui/navigation/base_page.h"

class Database;
class ImportPresenter;
class NXAppBar;
class ProcessButton;
class QScrollArea;
class QVBoxLayout;
class UserSession;

// Importing the bill file of another application: the tutorial and the past imports, the file
// row, then (with a file chosen) its source, the receiving book (when the user has books), the
// linked account (sources 66 and 102 with the assets switch on), the note and "开始导入".
// `ImportPresenter` holds the rules; a good submit opens the preview (`ImportPreviewPage`), a
// repeated file the tips on what to do. Registered as "ImportPage" (the link "open_import").
class ImportPage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database.
    explicit ImportPage(UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);
    ~ImportPage() override;

    static inline const QString kGuidePath = QStringLiteral("/other/import_guide2.html");
    // The named filter of the file dialog, in the display language ("Bill files (*.csv ...)").
    static QString fileFilter();

    ImportPresenter *presenter() const { return presenter_; }
    ProcessButton *startButton() const { return start_; }

    // What the rows do (tests press them through these, as a tap would).
    void chooseFile();
    void chooseSource();
    void chooseBook();
    void chooseAccount();
    void openRecords();
    void showRepeatTips();

protected:
    void retranslate() override;
    // A new theme re-polishes the rows: they are built again in its colours.
    void applyTheme() override;

private:
    void rebuild();

    Database *db_;
    UserSession &session_;
    ImportPresenter *presenter_;
    NXAppBar *bar_;
    QScrollArea *scroll_;
    QWidget *content_ = nullptr;
    ProcessButton *start_ = nullptr;
    // The theme the rows were last built in (they are built in `retranslate` first).
    bool themed_ = false;
};

#pragma once

#include "gui/navigation/base_page.h"

class Database;
class EmptyListHintWidget;
class ImportListPresenter;
class ImportPack;
class NXAppBar;
class NXRefreshIndicator;
class QScrollArea;
class QVBoxLayout;
class UserSession;

// The past imports: one card per pack the server keeps (`ImportPackItemWidget`), reloaded when
// the page opens and on pull-to-refresh, with "No Import Records" while there are none. A pack's
// "Delete" asks twice (the dialog, then the typed four-digit code) and deletes it under the busy
// dialog; its bills leave this device too (`ImportListPresenter`).
class ImportList : public BasePage
{
    Q_OBJECT
public:
    explicit ImportList(UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);
    ~ImportList() override;

    ImportListPresenter *presenter() const { return presenter_; }
    EmptyListHintWidget *emptyHint() const { return empty_; }
    // The pack rows shown, in order.
    QList<QWidget *> rows() const;

    // The delete button of a row: the two confirmations, then the deletion.
    void confirmDelete(const ImportPack &pack);
    // The deletion itself, under the busy dialog.
    void onDelete(const ImportPack &pack);

protected:
    void onStart() override;
    void retranslate() override;

private:
    void showPacks();

    ImportListPresenter *presenter_;
    NXAppBar *bar_;
    QScrollArea *scroll_;
    NXRefreshIndicator *refresh_;
    QWidget *list_;
    QVBoxLayout *listLayout_;
    EmptyListHintWidget *empty_;
};

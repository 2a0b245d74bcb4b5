#pragma once

#include "gui/navigation/base_page.h"

#include <QList>

class ArchiveTagPage;
class Database;
class NXAppBar;
class NXChoiceChip;
class NXRefreshAppBarButton;
class QStackedWidget;
class TagListPage;

// The tag management page: the app bar's title is a two-part switch, "Normal" (the tag list,
// TagListPage) and "Archived" (ArchiveTagPage); its actions are the refresh button (a forced
// load of the tag list from the server) and the help button (the tags page of the online help).
// Both tabs are built at once and keep their state while the other shows.
class TagManagePage : public BasePage
{
    Q_OBJECT
public:
    static QString helpAddress();

    explicit TagManagePage(Database *db = nullptr, QWidget *parent = nullptr);

    int currentIndex() const { return index_; }
    void setCurrentIndex(int index);
    TagListPage *listPage() const { return list_; }
    ArchiveTagPage *archivePage() const { return archive_; }
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    QList<NXChoiceChip *> segments() const { return segments_; }
    void refresh();

protected:
    void onStart() override;
    void onDispose() override;
    void retranslate() override;

private:
    int index_ = 0;
    TagListPage *list_;
    ArchiveTagPage *archive_;
    NXRefreshAppBarButton *refresh_;
    QList<NXChoiceChip *> segments_;
    QStackedWidget *pages_;
    NXAppBar *bar_;
};

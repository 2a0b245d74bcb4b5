#pragma once

#include "gui/navigation/base_page.h"

class ArchiveTagPage;
class Database;
class NXAppBar;
class NXRefreshAppBarButton;
class SegmentedPageView;
class TagListPage;
class UserSession;

// The tag management page: the app bar's title is a sliding two-part switch, "Normal" (the tag
// list, TagListPage) and "Archived" (ArchiveTagPage), over pages that slide and can be swiped;
// its actions are the refresh button (a forced load of the tag list from the server) and the
// help button (the tags page of the online help). Both tabs are made at once, start with the
// page and keep their state while the other shows. As a pane of the desktop settings
// (`Frame::Pane`) the bar is titled "Tags Manage", as the other panes are, and the two-part
// switch sits centred under it.
class TagManagePage : public BasePage
{
    Q_OBJECT
public:
    enum class Frame { Page, Pane };

    static QString helpAddress();

    explicit TagManagePage(UserSession &session, Database *db = nullptr, QWidget *parent = nullptr,
        Frame frame = Frame::Page);

    int currentIndex() const;
    // Selects tab `index` (0 or 1) as a tap on its segment does.
    void setCurrentIndex(int index);
    TagListPage *listPage() const { return list_; }
    ArchiveTagPage *archivePage() const { return archive_; }
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    SegmentedPageView *tabs() const { return tabs_; }
    NXAppBar *appBar() const { return bar_; }
    void refresh();

protected:
    void onStart() override;
    void onDispose() override;
    void retranslate() override;

private:
    TagListPage *list_;
    ArchiveTagPage *archive_;
    NXRefreshAppBarButton *refresh_;
    SegmentedPageView *tabs_;
    Frame frame_;
    NXAppBar *bar_;
};

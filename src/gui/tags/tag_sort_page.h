#pragma once

#include "base/tags/tag_sort_presenter.h"
#include "gui/navigation/base_page.h"

class CategorySortListView;
class Database;
class NXAppBar;
class QAbstractButton;
class QLabel;
class TagSortModel;

// The two sort pages of tags: `TagGroupSortPage` orders the tag groups ("Sort tag groups"), the
// tag kind orders the tags of one group ("Sort tags"; a null or empty group id: the tags
// without a group). The rows are dragged by the handle at their right end (or with Alt+Up /
// Alt+Down), on the category sort page's list; once the order changed a bottom bar offers
// "Cancel" and "Save" (an indicator while saving). See TagSortPresenter for what a save stores.
class TagSortPage : public BasePage
{
    Q_OBJECT
public:
    using Kind = TagSortPresenter::Kind;

    TagSortPage(Kind kind, UserSession &session, QString groupId = QString(),
        Database *db = nullptr, QWidget *parent = nullptr);

    TagSortPresenter *presenter() const { return presenter_; }
    CategorySortListView *listView() const { return list_; }
    QWidget *bottomBar() const { return bottom_; }
    QAbstractButton *saveButton() const { return save_; }
    QAbstractButton *cancelButton() const { return cancel_; }
    NXAppBar *appBar() const { return bar_; }
    void moveRow(int from, int to);

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    TagSortPresenter *presenter_;
    NXAppBar *bar_;
    QLabel *hint_;
    TagSortModel *model_;
    CategorySortListView *list_;
    QWidget *bottom_;
    QAbstractButton *cancel_;
    QAbstractButton *save_;
};

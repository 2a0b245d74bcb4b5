#pragma once

#include "base/tags/tag_manage_presenter.h"
#include "gui/navigation/base_page.h"

class Database;
class EmptyListHintWidget;
class QScrollArea;
class QVBoxLayout;
class TagGroupWithListWidget;
class UserSession;

// The second tab of the tag management page: the archived tags by group (groups without one
// take no room; archived tags of no stored group come last under "Ungrouped"), or "No data".
// A tap on a tag offers Edit, Delete, Cancel archive and View Statistics. Reads only the local
// tables: once started and on every change of `refreshArchiveTagProvider`.
class ArchiveTagPage : public BasePage
{
    Q_OBJECT
public:
    explicit ArchiveTagPage(
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    TagManagePresenter *presenter() const { return presenter_; }
    QList<TagGroupWithListWidget *> groupCards() const { return cards_; }
    EmptyListHintWidget *emptyHint() const { return empty_; }
    void showTagOptions(const Tag &tag);

protected:
    void onStart() override;
    void retranslate() override;

private:
    void showGroups();

    TagManagePresenter *presenter_;
    QList<TagGroup> groups_;
    QScrollArea *scroll_;
    QWidget *listBox_;
    QVBoxLayout *listLayout_;
    QList<TagGroupWithListWidget *> cards_;
    EmptyListHintWidget *empty_;
};

#pragma once

#include "base/tags/tag_manage_presenter.h"
#include "gui/navigation/base_page.h"

#include <QCoro/QCoroTask>
#include <QList>

class Database;
class EmptyListHintWidget;
class NXRefreshIndicator;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TagGroupWithListWidget;
class TagListBottomButtons;
class UserSession;

// The first tab of the tag management page: the tip line, the user's groups as cards with their
// normal tags (each with an add chip and, but the ungrouped one, group options), and the bottom
// bar "Add tag" / "Add group"; "No tags" when there is no group. Every tag and group operation
// starts here (options of a tag: edit, sort, change group, archive, delete, statistics; of a
// group: edit, sort, delete, statistics) and runs through TagManagePresenter. Loads the
// cached list then the server's once started, and the cached list again on every change of
// `refreshTagListProvider`.
class TagListPage : public BasePage
{
    Q_OBJECT
public:
    explicit TagListPage(UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    TagManagePresenter *presenter() const { return presenter_; }
    // A forced load from the server; `onDone` once it ended.
    void refreshForce(std::function<void()> onDone = {});

    QList<TagGroupWithListWidget *> groupCards() const { return cards_; }
    TagListBottomButtons *bottomButtons() const { return bottom_; }
    EmptyListHintWidget *emptyHint() const { return empty_; }
    // Pulling the list down past its top loads the complete list from the server.
    NXRefreshIndicator *refreshIndicator() const { return indicator_; }

    // The steps the page's controls start (tests run them directly).
    void addTag(const std::optional<TagGroup> &group);
    void addOrEditGroup(const std::optional<TagGroup> &group);
    void showTagOptions(const Tag &tag);
    void showGroupOptions(const TagGroup &group);
    void changeGroup(const Tag &tag);
    void archiveTag(const Tag &tag);
    void deleteGroup(const TagGroup &group);

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void showGroups(const QList<TagGroup> &groups);
    // The pull's forced load, done when the request ended.
    QCoro::Task<> pullRefresh();

    UserSession &session_;
    TagManagePresenter *presenter_;
    QList<TagGroup> groups_;
    QScrollArea *scroll_;
    NXRefreshIndicator *indicator_;
    QWidget *listBox_;
    QVBoxLayout *listLayout_;
    QLabel *tips_;
    QList<TagGroupWithListWidget *> cards_;
    EmptyListHintWidget *empty_;
    TagListBottomButtons *bottom_;
};

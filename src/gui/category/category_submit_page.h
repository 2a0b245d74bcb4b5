#pragma once

#include "base/category/cate_submit_presenter.h"
#include "gui/navigation/base_page.h"

#include <optional>

class CardFrame;
class CategoryIconGrid;
class CategoryIconGroupList;
class CategoryIconView;
class EmptyListHintWidget;
class NXAppBar;
class NXRefreshIndicator;
class NXSwitchWidget;
class OptionGroup;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;

// The category editor: adds a first-level category, adds a sub-category under a first-level
// one, or edits a category, with a name (at most 20 characters) and an icon of the library. When
// adding, "Add multiple" turns it into a batch tool: every marked icon becomes a category named
// after it. The check mark of the app bar saves; a saved category closes the page.
//
// The icon area shows the library's groups on the left and the icons of the shown group on the
// right (their measures follow the window: CategoryIconGridShape). The grid fetches the library
// again when pulled down, on F5 and from its context menu; while the first load runs it shows a
// spinner, and without any group the empty hint with a button to fetch again.
//
// The page's titles, labels, hints and toasts follow the display language.
class CategorySubmitPage : public BasePage
{
    Q_OBJECT
public:
    // `session`: the signed-in user and current book the presenter reads. `userId`: the
    // signed-in user's id, empty while nobody is signed in (by default the session's). `db` null:
    // the application's database.
    CategorySubmitPage(CateSubmitArgs args, UserSession &session, Database *db = nullptr,
        std::optional<QString> userId = std::nullopt, QWidget *parent = nullptr);

    CateSubmitPresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    QWidget *saveButton() const { return save_; }
    // The batch row and its switch; null when editing.
    CardFrame *multipleRow() const { return multipleRow_; }
    NXSwitchWidget *multipleSwitch() const { return switch_; }
    // The parent row; null unless a sub-category is added.
    CardFrame *parentRow() const { return parentRow_; }
    QLabel *parentHint() const { return parentHint_; }
    CardFrame *nameRow() const { return nameRow_; }
    QLineEdit *nameField() const { return field_; }
    CategoryIconView *preview() const { return preview_; }
    CategoryIconGroupList *groupList() const { return groups_; }
    CategoryIconGrid *iconGrid() const { return grid_; }
    NXRefreshIndicator *gridRefresh() const { return gridRefresh_; }
    QWidget *loadingView() const { return loading_; }
    QWidget *emptyView() const { return empty_; }
    QAbstractButton *retryButton() const { return retry_; }
    // The shown part of the icon area: the spinner, the empty hint or the groups.
    QWidget *shownIconArea() const;

    // The check mark: a single save, or the batch in the batch mode.
    void submit();
    // The switch turned on shows the batch tips first (until the user confirmed them once); the
    // rest of the row toggles the mode without them.
    void setMultipleMode(bool on, bool withTips);

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildIconArea(QWidget *area);
    void showGroups();
    void showShownGroup();
    void showIconArea();
    void showMultipleMode(bool on);
    void applyShape();
    void submitMultiple();
    void sendBatch();
    void fetchFromMenu();

    CateSubmitPresenter *presenter_;
    NXAppBar *bar_;
    QWidget *save_;
    CardFrame *multipleRow_ = nullptr;
    NXSwitchWidget *switch_ = nullptr;
    QLabel *multipleTitle_ = nullptr;
    CardFrame *parentRow_ = nullptr;
    QLabel *parentTitle_ = nullptr;
    QLabel *parentHint_ = nullptr;
    QLabel *parentName_ = nullptr;
    QWidget *parentDivider_ = nullptr;
    CardFrame *nameRow_;
    QLabel *nameLabel_;
    QLineEdit *field_;
    CategoryIconView *preview_;
    OptionGroup *iconHeader_;
    QWidget *iconDivider_;
    QStackedWidget *area_ = nullptr;
    QWidget *loading_ = nullptr;
    QWidget *empty_ = nullptr;
    EmptyListHintWidget *emptyHint_ = nullptr;
    QAbstractButton *retry_ = nullptr;
    QWidget *iconsPage_ = nullptr;
    QHBoxLayout *iconsLayout_ = nullptr;
    CategoryIconGroupList *groups_ = nullptr;
    QScrollArea *gridScroll_ = nullptr;
    CategoryIconGrid *grid_ = nullptr;
    NXRefreshIndicator *gridRefresh_ = nullptr;
};

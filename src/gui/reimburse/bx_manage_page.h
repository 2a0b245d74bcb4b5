#pragma once

#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"
#include <optional>

#include <QString>

class BaoxiaoActionPanel;
class BaoxiaoListModel;
class BaoxiaoListView;
class BottomPanelWrapper;
class BxManagePresenter;
class Database;
class EmptyListHintWidget;
class NXAppBar;
class NXSlidingSegmentedControl;
class PanelOffsetAnimation;
class QStackedWidget;
class QVariantAnimation;
class SearchWidgetInList;
struct BaoxiaoListRow;

// The reimbursement page: the user's reimbursable expenses of one book by month, filtered by
// their state (segments in the app bar), narrowed by a search and a book choice, with check
// boxes per bill and per month; while bills are selected an action panel slides up from the
// bottom (250 ms in, 400 ms out) to reimburse or cancel them. Until the user's reimbursement data
// has been upgraded on this installation, the upgrade card takes the list's place.
class BxManagePage : public BasePage
{
    Q_OBJECT
    // The list shown by the title's segments (0 not reimbursed, 1 reimbursed, 2 all): what the
    // main window carries between its layouts.
    Q_PROPERTY(int shownPlace READ shownList WRITE setShownList)
public:
    static constexpr int kPanelInMs = 250;
    static constexpr int kPanelOutMs = 400;

    // `index` is accepted from every caller and not read. `db` null: the application's
    // database; `userId` none: the user signed in to `session`; `bookId` none: its current book.
    explicit BxManagePage(UserSession &session, int index = 0, Database *db = nullptr,
        std::optional<QString> userId = std::nullopt, std::optional<qint64> bookId = std::nullopt,
        QWidget *parent = nullptr);
    ~BxManagePage() override;

    BxManagePresenter *presenter() const { return presenter_; }
    BaoxiaoListView *listView() const { return list_; }
    BaoxiaoListModel *listModel() const { return model_; }
    BaoxiaoActionPanel *actionPanel() const { return panel_; }
    QWidget *panelFrame() const;
    NXSlidingSegmentedControl *filterControl() const { return segments_; }
    SearchWidgetInList *searchWidget() const { return search_; }
    QWidget *upgradeCard() const { return upgrade_; }

    int shownList() const;
    void setShownList(int index);

    void chooseBook();
    // The action panel's cancel: the server first, then the selection is emptied.
    void onCancel();

protected:
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    void applyTheme() override;
    EventMap initEventBus() override;
    void resizeEvent(QResizeEvent *event) override;
    // Keeps the placeholder over the list wherever the layout puts the list.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showContent();
    void onListChanged();
    void onSelectionChanged();
    void placePanel();
    void onBillCheck(const BaoxiaoListRow &row);
    void showMixedCurrencyDialog();

    Database *db_;
    UserSession &session_;
    QString userId_;
    BxManagePresenter *presenter_;
    NXAppBar *bar_;
    NXSlidingSegmentedControl *segments_;
    QStackedWidget *stack_;
    QWidget *upgrade_ = nullptr;
    QWidget *listPage_;
    SearchWidgetInList *search_;
    BaoxiaoListModel *model_;
    BaoxiaoListView *list_;
    QWidget *placeholder_;
    QWidget *busy_;
    EmptyListHintWidget *empty_;
    BaoxiaoActionPanel *panel_;
    BottomPanelWrapper *panelFrame_;
    QVariantAnimation *panelAnim_;
    PanelOffsetAnimation *panelOffset_;
    bool panelShown_ = false;
};

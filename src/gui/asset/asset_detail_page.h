#pragma once

#include "base/book/user_session.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/navigation/base_page.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class AbsBillGroup;
class AssetDetailPresenter;
class BillItemDelegate;
class Database;
class NXAppBar;
class QHBoxLayout;
class QMenu;

// The rows of an account's detail list: the header card (row 0, a widget laid over the row),
// the group headers and bills of the presenter's list, and a spacer at the end. A bill row is the
// shared bill row (`BillListModel::billRow`: date shown, the book chip as in every account's
// list), worked out when the rows are set.
class AssetDetailListModel : public QAbstractListModel
{
public:
    enum class RowKind : quint8 { Header, Group, Bill, Spacer };

    // `session`: whom the bill rows are built for.
    AssetDetailListModel(
        const AssetDetailPresenter *presenter, UserSession &session, QObject *parent = nullptr);
    ~AssetDetailListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    RowKind kindAt(int row) const;
    // What a row shows (the header card, a group by its collapse key, a bill by its id, the
    // spacer), "" for no row; and the row that shows it now, -1 for none: a row found again
    // after the rows change.
    QString rowKey(int row) const;
    int rowOfKey(const QString &key) const;
    // The group of a group row, or null.
    const AbsBillGroup *groupAt(int row) const;
    // The bill of a bill row, or null.
    const Bill *billAt(int row) const;
    // The shared row of a bill row, or null.
    const BillListRowData *billRowAt(int row) const;
    // The options the bill rows are built and painted with.
    const BillListViewOptions &billOptions() const;
    const AssetDetailPresenter *presenter() const { return presenter_; }
    void reload();

private:
    const AssetDetailPresenter *presenter_;
    BillListModel *rowBuilder_;
    std::vector<BillListRowData> billRows_; // by display row of the presenter's list
};

// Paints the group headers (title, statement range, in- and outflow, the collapse arrow) of the
// detail list; the bill rows through the shared `BillItemDelegate`.
class AssetDetailDelegate : public QStyledItemDelegate
{
public:
    explicit AssetDetailDelegate(const AssetDetailListModel *model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The totals of a group row drawn in `rect`: the button of the breakdown pop-up.
    static QRect totalsRect(const QRect &rect);
    void setHeaderHeight(int height) { headerHeight_ = height; }

private:
    const AssetDetailListModel *model_;
    BillItemDelegate *bills_;
    int headerHeight_ = 0;
};

// The detail page of a cash, stored-value, investment account or a credit card: the header card
// with the balance (for cards the debt, limit, statement day and next repayment) and its
// shortcuts, every bill of the account grouped by month or statement cycle with collapsible
// groups, and the bottom buttons "Add a new bill" (and "Repayment" for cards). A tap on the app
// bar scrolls the list to the top; its "more" action opens the account's information sheet.
class AssetDetailPage : public BasePage
{
    Q_OBJECT

public:
    // `db` null: the application's database; the user signed in to `session` is read when the
    // page is made.
    explicit AssetDetailPage(
        Asset asset, UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);
    ~AssetDetailPage() override;

    AssetDetailPresenter *presenter() const { return presenter_; }
    UserSession &session() const { return session_; }
    QListView *listView() const { return list_; }
    AssetDetailListModel *model() const { return model_; }
    QWidget *headerWidget() const { return header_; }
    NXAppBar *appBar() const { return bar_; }
    QWidget *settingsAction() const { return settings_; }
    // The settings action: the account's information sheet, whose "Delete" starts the deletion
    // (AssetDeleteFlow); once the account is deleted the page closes.
    void openSettings();
    // "Limit(shared)": the cards sharing the card's limit (SharedLimitAssetListSheet).
    void openSharedLimitList();

    // A tap on a group row at `pos` (in the row's coordinates of the viewport): the breakdown
    // pop-up over the totals, else the group opened or collapsed. Gives the pop-up it opened.
    QMenu *tapGroupRow(int row, const QPoint &pos);
    // A tap on any row: a group as above, a bill opens its detail sheet (`BillPreviewSheet`).
    void tapRow(int row, const QPoint &pos);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

    // The header card over the list (row 0), made anew on every rebuild.
    virtual QWidget *buildHeader();
    // Fills the emptied row of bottom buttons.
    virtual void buildBottomActions(QHBoxLayout *row);
    void rebuild();
    Database *database() const { return db_; }

private:
    void rebuildBottom();
    // Tells the presenter how far the rows shown reach, so that it reads a long group's next
    // bills before they are scrolled to.
    void readRowsShown();

    Database *db_;
    UserSession &session_;
    AssetDetailPresenter *presenter_;
    QListView *list_;
    NXAppBar *bar_ = nullptr;
    QWidget *settings_ = nullptr;
    AssetDetailListModel *model_;
    AssetDetailDelegate *delegate_;
    QWidget *header_ = nullptr;
    // The keys of the rows as the last rebuild showed them (the model reads the presenter's
    // rows, which change before the page rebuilds).
    QStringList shownKeys_;
    QWidget *bottom_;
    QHBoxLayout *bottomLayout_;
};

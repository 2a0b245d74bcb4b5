#pragma once

#include "base/asset/asset_picker_loader.h"
#include "base/book/user_session.h"
#include "gui/kit/abs_list_sheet.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

class Database;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// What a page asks of the account picker. Fields in alphabetical order.
struct ChooseAssetArgs
{
    // Replace the sheet's own title actions (the mode switch and "Add").
    std::optional<QList<ActionItem>> actions {};
    // 2 hidden, 1 finished, 0 shown (the default), -1 every status.
    int assetStatus = 0;
    // -1 every kind.
    int assetType = -1;
    bool canChooseNull = false;
    // The hint of the empty list; null: the kit's "No data".
    QString emptyHint {};
    QSet<qint64> excludeIds {};
    // The accounts selected when the sheet opens (a multiple choice).
    QList<Asset> multipleSelects {};
    // Given: the sheet is a multiple choice, told the whole selection after each change.
    std::function<void(const QList<Asset> &)> onMultipleSelected {};
    // Null: "Select Account".
    QString title {};
};

// The one sheet from which pages pick an account: the stored accounts (refreshed from the
// server when fewer than 2 are offered, else at most every 12 hours), filtered and ordered by
// `AssetPickerFilter`, an optional no-account entry first, and the add-account block when the
// user has none. A single choice shows a list or a grid, as the user chose the first time
// (remembered per user, "choose_asset_mode"; switchable from the title row); a multiple choice
// is always a list with check boxes. The caller closes the sheet in its callback.
class ChooseAssetSheetWidget : public AbsListSheet<ChooseAssetItem>
{
    Q_OBJECT
public:
    // `chosen` gets the account, or none from the no-account entry (single choice only).
    using OnChosen = std::function<void(const std::optional<Asset> &)>;

    // `db` null: the application's database; `userId` none: the user signed in to `session`.
    explicit ChooseAssetSheetWidget(OnChosen chosen, UserSession &session,
        ChooseAssetArgs args = {}, Database *db = nullptr,
        std::optional<QString> userId = std::nullopt, QWidget *parent = nullptr);

    // Shows the picker as a sheet over `context` (a dialog on the desktop layout).
    static ChooseAssetSheetWidget *show(
        QWidget *context, OnChosen chosen, UserSession &session, ChooseAssetArgs args = {});

    bool isMultiple() const { return bool(args_.onMultipleSelected); }
    std::optional<int> mode() const { return mode_; }
    // The display-mode question shows instead of the list (a single choice, no mode chosen yet).
    bool showsModeQuestion() const { return !isMultiple() && !mode_; }
    bool showsGrid() const { return !isMultiple() && mode_ == AssetPickerMode::kGrid; }
    // Sets and stores the display mode.
    void setMode(int mode);
    // The title row's switch: grid to list, anything else to grid.
    void switchMode();
    // A tap on entry `index` (a row or a grid cell).
    void chooseItem(int index);
    const QList<Asset> &selection() const { return selection_; }
    // The texts of the title row's actions, in order (icons give their ligature).
    QStringList actionTexts() const;
    // Opens the account type picker, which leads to the account editor.
    void startAddFlow();
    QWidget *body() const { return body_; }
    // Cells per row of the account grid in a window of `window`: 4 on a small phone, 8 on a
    // tablet, 5 otherwise (the small-phone test comes first).
    static int gridColumns(QSizeF window);

protected:
    void resizeEvent(QResizeEvent *event) override;
    EventMap initEventBus() override;
    void onStart() override;
    // The grid's group cards and the glyphs take the theme's colours as they are built: a
    // switch builds the body again (at start it is first built by `onStart`).
    void applyTheme() override;
    QWidget *buildTitle(const QString &title, const QString &subTitle) override;
    QList<ActionItem> buildActions() override;
    QWidget *buildListWidget() override;
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const ChooseAssetItem &item, int index) const override;
    void onItemTapped(const ChooseAssetItem &item, int index) override;

private:
    void rebuildTitle();
    void rebuildBody();
    void hideOverlaysDuringQuestion();
    QWidget *buildQuestion();
    QWidget *buildList();
    QWidget *buildGrid();
    QWidget *buildAddBlock();
    bool isSelected(const Asset &asset) const;

    OnChosen chosen_;
    ChooseAssetArgs args_;
    UserSession &session_;
    AssetPickerLoader loader_;
    std::optional<int> mode_;
    QList<Asset> selection_;
    QWidget *titleBox_ = nullptr;
    QVBoxLayout *titleLayout_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *body_ = nullptr;
    // The columns the shown grid was built with; 0 while no grid shows.
    int gridColumns_ = 0;
    // The rows (or cells) of the body that take the keys: by account id, the no-account entry
    // and the add-account block by keys of their own.
    static constexpr qint64 kNoneRowKey = -1;
    static constexpr qint64 kAddRowKey = -2;
    QHash<qint64, QWidget *> keyedRows_;
};

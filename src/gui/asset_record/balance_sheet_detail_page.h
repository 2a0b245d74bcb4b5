#pragma once

#include "base/asset_record/asset_trend_data_loader.h"
#include "gui/navigation/base_page.h"

#include <QWidget>

class BalanceSheetDetailPresenter;
class Database;
class NXAppBar;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class UserSession;

// The debt-ratio card on top of a balance sheet: the ratio in percent with its level's tag; a tap
// explains the levels.
class BalanceSheetHeaderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BalanceSheetHeaderWidget(const BalanceSheet &sheet, QWidget *parent = nullptr);

    QString ratioText() const;
    QString levelName() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *ratio_;
    QLabel *level_;
};

// The bar that opens a group's card: its title and total (liabilities as stored, below 0).
class BalanceSheetGroupWidget : public QWidget
{
    Q_OBJECT
public:
    BalanceSheetGroupWidget(int groupType, const BalanceSheet &sheet, QWidget *parent = nullptr);

    QString amountText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *amount_;
};

// The strip of a section of the assets (cash, receivables).
class BalanceSheetSubGroupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BalanceSheetSubGroupWidget(int subType, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One account of a sheet: its name and tags, its display value in its currency (and "≈" the base
// currency's value when converted) or an activity indicator while it reloads, and an arrow; the
// last row of a group has rounded bottom corners. A tap runs `onTap`.
class BalanceSheetAssetWidget : public QWidget
{
    Q_OBJECT
public:
    BalanceSheetAssetWidget(SnapPtr snap, std::function<void(const SnapPtr &)> onTap, bool isLast,
        bool loading, QWidget *parent = nullptr);

    const SnapPtr &snap() const { return snap_; }
    bool isLoading() const { return loading_; }
    QStringList valueTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SnapPtr snap_;
    std::function<void(const SnapPtr &)> onTap_;
    bool isLast_;
    bool loading_;
    QList<QLabel *> values_;
};

// The balance sheet of one month: the debt-ratio card, the asset group with its sections, the
// liability group and a row per account. An account row opens the account's asset line; when a
// line was saved or reset ("asset_trend.refresh"), the month is loaded again.
class BalanceSheetDetailPage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database.
    // `session`: the signed-in user whose balance sheet is shown.
    BalanceSheetDetailPage(BalanceSheetPtr sheet, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);

    // Opens the page of `sheet` over `context`.
    static void start(QWidget *context, BalanceSheetPtr sheet, UserSession &session);

    BalanceSheetDetailPresenter *presenter() const { return presenter_; }
    QWidget *listContent() const { return content_; }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override { rebuild(); }
    void applyTheme() override { rebuild(); }

private:
    void rebuild();
    static void onClickAsset(const SnapPtr &snap);

    BalanceSheetDetailPresenter *presenter_;
    NXAppBar *bar_;
    QLabel *title_;
    QLabel *month_;
    QScrollArea *scroll_;
    QWidget *content_ = nullptr;
};

#pragma once

#include "gui/asset/asset_detail_page.h"

#include <QSizeF>

class DebtFinishPresenter;
class ProcessButton;

// The detail page of a debt or loan on the account detail frame: a header grid of its figures
// and dates (`debtDetailItems`), all its bills in one group, "Edit" and "Delete" in the app bar,
// and at the bottom the repayment or receipt and "Append Loan" buttons (while open) and the
// button that finishes it on a chosen day or takes the finish back (`DebtFinishPresenter`).
class DebtAssetDetailPage : public AssetDetailPage
{
    Q_OBJECT
public:
    // `db` null: the application's database.
    explicit DebtAssetDetailPage(
        Asset asset, UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);
    ~DebtAssetDetailPage() override;

    bool isDebt() const;
    DebtFinishPresenter *finishPresenter() const { return finish_; }
    QWidget *editAction() const { return edit_; }
    QWidget *deleteAction() const { return delete_; }
    ProcessButton *finishButton() const { return finishButton_; }

    // "Repayment" / "Receipt": the payment page, or the toast "Debt has been cleared".
    void onPay();
    // The finish button: the confirmation, then (finishing) the day sheet, then the request.
    void beforeFinish();
    // The request itself: `day` finishes on that day, a null day takes the finish back.
    void doFinish(const QDate &day);
    // The finish date's explanation.
    void showFinishDateHint();

    // The header grid's columns at a window of that size for that many figures: 4 on the desktop,
    // on a tablet 4 from 5 figures and else 2, 2 on a phone.
    static int headerColumns(QSizeF window, qsizetype itemCount);

protected:
    void resizeEvent(QResizeEvent *event) override;
    QWidget *buildHeader() override;
    void buildBottomActions(QHBoxLayout *row) override;

private:
    void showFinishDatePicker();

    DebtFinishPresenter *finish_;
    QWidget *edit_;
    QWidget *delete_;
    ProcessButton *finishButton_ = nullptr;
    int headerColumns_ = 0; // of the header built last
    qsizetype headerItemCount_ = 0;
};

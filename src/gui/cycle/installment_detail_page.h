#pragma once

#include "base/records/installment.h"
#include "gui/navigation/base_page.h"

#include <QPointer>

class BillListView;
class IconButton;
class Database;
class InstallmentDetailPresenter;
class NXAppBar;
class QGridLayout;
class QLabel;
class QScrollArea;
class UserSession;

// One stored installment plan: six header figures (totals and what remains), the plan row with
// the status and the "3/12" counter (a tap shows the billing plan), and the bills the server
// recorded for it under one header. The settings icon offers the debt settings, pre-payment and
// deletion (behind a typed code; the plan's bills stay). Reloads its bills when a bill changes
// anywhere, and takes the newer plan after a pre-payment.
class InstallmentDetailPage : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page; `db` null: the application's database.
    InstallmentDetailPage(const Installment &plan, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);

    InstallmentDetailPresenter *presenter() const { return presenter_; }
    QLabel *statusLabel() const { return status_; }
    QLabel *counterLabel() const { return counter_; }
    QWidget *planRow() const { return planRow_; }
    BillListView *billList() const { return bills_; }
    QWidget *optionsAction() const { return options_; }
    // The header figures in their order (each a HeaderMoneyItemWidget).
    const QList<QWidget *> &figures() const { return figures_; }
    // Columns of the header grid now: six on desktop widths, else three.
    int figureColumns() const { return columns_; }

    // The dialogs behind the settings icon, each returned once shown.
    QWidget *openOptions();
    QWidget *openSettings();
    void openPrePay();
    void startDelete();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    // A new theme re-polishes the status row: it is shown again in the new theme.
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPlan(const Installment &plan);
    void placeFigures();
    void saveSettings();
    void confirmDelete();
    void openPlanSheet();

    UserSession &session_;
    Database *db_;
    InstallmentDetailPresenter *presenter_;
    NXAppBar *bar_;
    QWidget *options_;
    QScrollArea *scroll_;
    QWidget *header_;
    QGridLayout *grid_;
    QList<QWidget *> figures_;
    int columns_ = 0;
    QWidget *planRow_;
    QLabel *status_;
    QLabel *counter_;
    IconButton *arrow_;
    BillListView *bills_;
    // Whether the theme was applied once (at the start, after `retranslate` showed the plan).
    bool themed_ = false;
};

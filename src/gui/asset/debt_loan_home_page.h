#pragma once

#include "base/asset/debt_loan_home_presenter.h"
#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

class NXAppBar;
class QScrollArea;
class QVBoxLayout;

// The progress ring of the debts and loans summary: the share of the ring drawn in `color` over
// a track of the same colour at 15 %, the share in per cent with two decimals inside.
class DebtLoanRingWidget : public QWidget
{
public:
    DebtLoanRingWidget(double share, QColor color, QWidget *parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double share_;
    QColor color_;
};

// The debts or loans of one status: the open ones with a summary card and ring, or the finished
// ones; a row per account leads to its detail page. The open list offers sorting, help, "Add
// New Debt/Loan" and the finished list. Loads through DebtLoanHomePresenter when first shown,
// on the account events and on the refresh action (which always asks the server).
class DebtLoanHomePage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database; the user signed in to `session` is read when the
    // page is made.
    DebtLoanHomePage(int stype, int status, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);
    ~DebtLoanHomePage() override;

    DebtLoanHomePresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    QWidget *body() const { return body_; }
    DebtLoanRingWidget *ring() const { return ring_; }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void rebuild();
    QWidget *buildHeader(const DebtLoanSummary &summary);
    QWidget *buildRow(const Asset &asset);

    UserSession &session_;
    DebtLoanHomePresenter *presenter_;
    NXAppBar *bar_;
    QScrollArea *scroll_;
    QWidget *body_ = nullptr;
    QWidget *bottom_ = nullptr;
    DebtLoanRingWidget *ring_ = nullptr;
};

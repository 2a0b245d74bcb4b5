#pragma once

#include "gui/navigation/base_page.h"

#include <functional>

class NXAppBar;
class QLabel;

// Stands in for a page whose subsystem is not built yet: its app bar and a plain notice, no
// pretend content. Registered under the real page's name until that page exists.
class PlaceholderPage : public BasePage
{
    Q_OBJECT
public:
    // `title` and `message` give the texts in the display language (read again on a change).
    PlaceholderPage(std::function<QString()> title, std::function<QString()> message, QString glyph,
        QWidget *parent = nullptr);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    std::function<QString()> title_;
    std::function<QString()> message_;
    NXAppBar *bar_;
    QWidget *icon_;
    QLabel *text_;
};

// The home window until the home subsystem replaces it: the app bar and a welcome card with the
// application's name, slogan and version. The bar's "Categories" entry offers the management
// page of the current book's categories, the category picker and the sort page for its expense
// categories; its "Images" entry opens the test form of the image attachments until the bill
// editor exists.
class HomePlaceholderPage : public BasePage
{
    Q_OBJECT
public:
    explicit HomePlaceholderPage(QWidget *parent = nullptr);

    NXAppBar *appBar() const { return bar_; }
    // The app bar's entry to the currency management page.
    QWidget *currencyEntry() const { return currencyEntry_; }
    // The app bar's entry to the accounts tab.
    QWidget *accountsEntry() const { return accountsEntry_; }
    QWidget *categoriesAction() const { return categories_; }
    // The app bar's entry to the test form of the image attachments.
    QWidget *imagesEntry() const { return imagesEntry_; }
    // The app bar's entry to the bill editor (a new expense).
    QWidget *billEntry() const { return billEntry_; }
    // The app bar's entry to the refund page for the latest expense, until the bill actions
    // open it.
    QWidget *refundEntry() const { return refundEntry_; }
    // Opens the calendar of the current book ("CalendarHubPage").
    QWidget *calendarEntry() const { return calendarEntry_; }
    // The reimbursement page, until the home side menu opens it.
    QWidget *reimburseEntry() const { return reimburseEntry_; }
    // Opens the bill search.
    QWidget *searchEntry() const { return searchEntry_; }
    QWidget *importEntry() const { return importEntry_; }
    // Opens the sign-in page.
    QWidget *loginEntry() const { return loginEntry_; }
    // Opens the export page, until the settings page does.
    QWidget *exportEntry() const { return exportEntry_; }
    QWidget *labsEntry() const { return labsEntry_; }
    // The phone and the tablet home, until the main window switches its layouts by width.
    void openLatestRefund();
    // The app bar's "Tags" entry: a menu of the tag management page and the tag selector.
    QWidget *tagsEntry() const { return tagsEntry_; }
    void openTagMenu();
    void openTagManage();
    void openTagSelector();
    // The entries of the "Categories" menu.
    void openCategoryMenu();
    void openCategoryManage();
    void openCategoryPicker();
    void openCategorySort();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QWidget *categories_;
    NXAppBar *bar_;
    QWidget *currencyEntry_;
    QWidget *accountsEntry_;
    QWidget *imagesEntry_;
    QWidget *tagsEntry_;
    QWidget *billEntry_;
    QWidget *refundEntry_;
    QWidget *calendarEntry_;
    QWidget *budgetEntry_;
    QWidget *reimburseEntry_;
    QWidget *searchEntry_;
    QWidget *exportEntry_;
    QWidget *importEntry_;
    QWidget *labsEntry_;
    QWidget *loginEntry_;
    QWidget *card_;
    QLabel *welcome_;
    QLabel *slogan_;
    QLabel *version_;
};

// Registers "HomePage" and "SubmitBillPage" placeholders, and those of the pages the accounts
// tab opens before their subsystems exist (account details, editor, sort, hidden accounts, debts
// home, asset trend, installments).
void registerPlaceholderPages();

#pragma once

#include "base/records/book.h"
#include "base/records/book_member.h"
#include "gui/kit/loading_dialog.h"
#include "gui/navigation/base_page.h"

#include <QHash>
#include <QList>

#include <memory>

class BookMemberPresenter;
class Database;
class EmptyListHintWidget;
class NXAppBar;
class NXRefreshIndicator;
class NXSwitchWidget;
class OptionItem;
class QLabel;
class QVBoxLayout;
class UserSession;

// The settings page of one book: its facts, the editor, its categories, hiding it (owner), the
// pages that migrate, clear and delete it, and its members with "Remove" and "Quit", then the
// entry that invites new members. Who may use which row is `book_detail_rules`; the changes go
// through `BookManageService`.
//
// The page works on the caller's record: hiding or showing the book changes `visible` of the
// shared `Book` in place. Every opening loads the members from the server, as pulling the page
// down, F5 and, after a failed load that left no member to show, "Retry" do. "book.delete" of
// this book closes the page (the book was deleted, or the user left it).
class BookDetailPage : public BasePage
{
    Q_OBJECT
public:
    BookDetailPage(std::shared_ptr<Book> book, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);
    ~BookDetailPage() override;

    // A dialog on the desktop layout, else a page.
    static BookDetailPage *show(QWidget *context, std::shared_ptr<Book> book, UserSession &session);

    const std::shared_ptr<Book> &book() const { return book_; }
    const QList<BookMember> &members() const;
    BookMemberPresenter *memberPresenter() const { return presenter_; }
    NXSwitchWidget *hideSwitch() const { return hideSwitch_; }
    NXRefreshIndicator *refreshIndicator() const { return indicator_; }
    // In the members' card while a failed load left no member to show.
    EmptyListHintWidget *membersEmptyView() const { return empty_; }
    QWidget *row(const QString &objectName) const;
    QList<QWidget *> memberRows() const;

    // The row actions (tests call them as a tap does).
    void tapRow(const QString &objectName);
    // Loads the members with the pull's indicator (what opening, F5 and "Retry" do).
    void refreshMembers();
    void toggleVisible();
    void startQuitBook(const QString &memberId);

protected:
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    void applyTheme() override;
    EventMap initEventBus() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildRows();
    void showMembers(const QList<BookMember> &members);
    void showEmpty();
    void doQuitBook(const QString &memberId);
    void openPermissionSheet();
    void invite();
    bool refuse(int row);

    std::shared_ptr<Book> book_;
    UserSession &session_;
    // The user the page was opened for: what it changes is his, and is asked for him only.
    QString userId_;
    Database *db_;
    BookMemberPresenter *presenter_;
    NXAppBar *bar_;
    NXRefreshIndicator *indicator_ = nullptr;
    EmptyListHintWidget *empty_ = nullptr;
    QVBoxLayout *membersBox_ = nullptr;
    QHash<QString, QWidget *> memberRows_; // the member rows by member id
    NXSwitchWidget *hideSwitch_ = nullptr;
    OptionItem *hideRow_ = nullptr;
    QLabel *typeValue_ = nullptr;
    QLabel *createValue_ = nullptr;
    QLabel *permission_ = nullptr;
    QLabel *membersTitle_ = nullptr;
    QLabel *inviteText_ = nullptr;
    LoadingDialogHandle loading_;
};

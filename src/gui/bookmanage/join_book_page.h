#pragma once

#include "gui/navigation/base_page.h"

class BookItemWidget;
class Database;
class JoinBookPresenter;
class NXAppBar;
class OptionEditItem;
class ProcessButton;
class QAbstractButton;
class QStackedWidget;
class QWidget;
class UserSession;

// Joining another user's book: the invitation code field with "Confirm" and the guide to
// getting a code, then the book the code belongs to as its tile with "Join this account book".
// After a join the page closes (`JoinBookPresenter` holds the rules). Registered as
// "JoinBookPage"; `show` opens it as a dialog on the desktop layout, else as a page.
class JoinBookPage : public BasePage
{
    Q_OBJECT
public:
    explicit JoinBookPage(UserSession &session, bool asDialog = false, Database *db = nullptr,
        std::function<void()> startSync = {}, QWidget *parent = nullptr);
    ~JoinBookPage() override;

    static void show(QWidget *context, UserSession &session);

    JoinBookPresenter *presenter() const { return presenter_; }
    OptionEditItem *codeField() const { return code_; }
    ProcessButton *queryButton() const { return query_; }
    ProcessButton *joinButton() const { return join_; }
    BookItemWidget *bookTile() const { return tile_; }
    // 0: the code step, 1: the book step.
    int step() const;

    // The numbered guide to getting a code.
    void showGuide();

    QSize sizeHint() const override;

protected:
    void onStart() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The query of the typed code; a refused code gives the field the keys back.
    void queryCode();
    void takeKeysBack();
    void showFound();
    void placeTile();

    UserSession &session_;
    JoinBookPresenter *presenter_;
    NXAppBar *bar_;
    QStackedWidget *steps_;
    OptionEditItem *code_;
    ProcessButton *query_;
    QAbstractButton *guide_;
    QWidget *tileBox_;
    BookItemWidget *tile_ = nullptr;
    ProcessButton *join_;
};

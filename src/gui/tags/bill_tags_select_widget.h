#pragma once

#include "base/records/tag.h"
#include "gui/navigation/base_page.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>

class BillTagsSelectPresenter;
class Database;
class UserSession;
class ActivityIndicator;
class QLabel;
class QAbstractButton;
class QScrollArea;
class QVBoxLayout;
class SearchWidgetInList;

// The tag selector of bills and of the other forms that carry tags, shown in a dialog: the
// title "Tags" (a small indicator while the complete list is fetched) with "Manage" (opens the
// tag management page over it) and "Save" (runs `onConfirm`), the search field with its
// add-tag row (offered while the typed text finds no tag), and one group after another with its
// normal tags as chips, filled when chosen and outlined otherwise. A tap on a chip toggles it
// (see BillTagsSelectPresenter); every change is written into `billTagsProvider` at once, so
// closing the dialog in any way keeps it. It reloads on `refreshTagsSelectProvider`.
class BillTagsSelectWidget : public BasePage
{
    Q_OBJECT
public:
    BillTagsSelectWidget(QList<Tag> initialTags, std::function<void()> onConfirm,
        UserSession &session, std::function<void(const QList<Tag> &)> onSelectChanged = {},
        Database *db = nullptr, QWidget *parent = nullptr);

    // Opens the selector in a dialog over `context` (at most 40 % of the window's width and 75 %
    // of its height, more when its content needs it); "Save" closes it. Completes when closed.
    static QCoro::Task<> show(QWidget *context, QList<Tag> initialTags, UserSession &session,
        std::function<void(const QList<Tag> &)> onSelectChanged = {}, Database *db = nullptr);

    BillTagsSelectPresenter *presenter() const { return presenter_; }
    SearchWidgetInList *search() const { return search_; }
    QAbstractButton *addTagRow() const { return addRow_; }
    QAbstractButton *manageButton() const { return manage_; }
    QAbstractButton *saveButton() const { return save_; }
    // The chips shown, in order.
    QList<QWidget *> chips() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void rebuildGroups();
    // The height of everything above the groups' list.
    int headHeight() const;
    void updateAddRow();
    void onKeyword(const QString &text);
    void submitTag();

    UserSession &session_;
    BillTagsSelectPresenter *presenter_;
    std::function<void()> onConfirm_;
    QLabel *title_;
    ActivityIndicator *loading_;
    QAbstractButton *manage_;
    QAbstractButton *save_;
    SearchWidgetInList *search_;
    ActivityIndicator *creating_;
    QAbstractButton *addRow_;
    QScrollArea *scroll_;
    QWidget *groupsBox_;
    QVBoxLayout *groupsLayout_;
    QWidget *endSpace_;
};

#pragma once

#include "base/records/user_log.h"
#include "gui/kit/tab_order.h"
#include "gui/navigation/base_page.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStyledItemDelegate>

#include <optional>

class Database;
class EmptyListHintWidget;
class FlowLayout;
class NXAppBar;
class NXChoiceChip;
class QLabel;
class QListView;
class UserLogPresenter;
class UserSession;

// The lines of the user log for its list: each line with its place (counted from 0).
class UserLogListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setLogs(QList<UserLog> logs);
    const QList<UserLog> &logs() const { return logs_; }
    int rowCount(const QModelIndex &parent = {}) const override;
    // Display: the message.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<UserLog> logs_;
};

// One line on a card (`UserLogItemWidget` as a delegate): a badge with its place + 1 and the
// local time ("2024-03-09 08:05:01"), "#tag" in small bold when it has a tag, then the message.
class UserLogItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // "yyyy-MM-dd HH:mm:ss" of a time in milliseconds (seconds rounded down).
    static QString timeText(qint64 ms);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The user's log: the tag chips (when a line has a tag) and the newest lines; a tap on a line
// copies its message. Rules in `UserLogPresenter` (base/userlog).
class UserLogPage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database.
    explicit UserLogPage(UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    UserLogPresenter *presenter() const { return presenter_; }
    QListView *listView() const { return list_; }
    UserLogListModel *model() const { return model_; }
    QWidget *chipsBox() const { return chips_; }
    QList<NXChoiceChip *> chips() const { return chipButtons_; }
    EmptyListHintWidget *emptyHint() const { return empty_; }
    QLabel *errorLabel() const { return error_; }
    // What a tap on row `row` does.
    void tapLine(int row);

protected:
    void onStart() override;
    void retranslate() override;

private:
    void showChips();
    void showState();

    UserLogPresenter *presenter_;
    NXAppBar *bar_;
    QWidget *chips_;
    FlowLayout *chipFlow_;
    QList<NXChoiceChip *> chipButtons_;
    QHash<QString, QWidget *> chipsByTag_; // the chips by their tag ("": all)
    std::optional<KeysOnRebuiltRow<QString>> chipKeys_; // until the new chips show
    QListView *list_;
    UserLogListModel *model_;
    EmptyListHintWidget *empty_;
    QLabel *error_;
    QWidget *busy_;
};

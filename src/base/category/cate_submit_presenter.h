#pragma once

#include "base/category/category_icon_presenter.h"
#include "base/category/manage_presenter.h"
#include "base/presenter/page_loader.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class UserSession;

// What the category editor is opened for. Fields in alphabetical order.
struct CateSubmitArgs
{
    // The book of a new first-level category or batch; none for a sub-category or an edit.
    std::optional<qint64> bookId {};
    // The category to edit; none when adding.
    std::optional<Category> category {};
    // The first-level category under which a sub-category is added.
    std::optional<Category> parent {};
    // The bill type of a new first-level category: 0 expense, 1 income.
    int type = 0;
};

// The state and rules of the category editor (CategorySubmitPage): the name, the icon chosen
// from the library, the batch mode in which each marked icon becomes a category named after it,
// the library with its groups, and the requests.
class CateSubmitPresenter : public QObject
{
public:
    // The library is read this long after the page opened (the page slides in first).
    static constexpr int kLoadDelayMs = 250;
    static constexpr int kMaxNameLength = 20;
    // From this many marked icons on, a batch is confirmed before it is sent.
    static constexpr int kConfirmBatchFrom = 8;
    // Per-user: the user has seen the tips of the batch mode.
    static inline const QString kMultipleTipsKey = QStringLiteral("category_multi_showv2");

    // What a batch needs before it is sent.
    enum class BatchStep {
        NothingMarked, // the toast "Select the categories to add" was shown
        SendNow,
        Confirm, // 8 or more: ask first (batchConfirmMessage)
    };

    // `userId`: the signed-in user's id, empty while nobody is signed in.
    CateSubmitPresenter(CateSubmitArgs args, UserSession &session, Database *db = nullptr,
        QString userId = {}, QObject *parent = nullptr);

    // The groups of the library, and the index of the group the grid shows.
    StateHolder<QList<CategoryIconGroup>> groups;
    StateHolder<int> shownGroup { 0 };
    // The icon sent with a single submit (the edited category's at first; null: none).
    StateHolder<QString> chosenIcon;
    // The name as typed (the page writes it), or filled in from a tapped icon.
    StateHolder<QString> name;
    StateHolder<bool> multipleMode { false };
    // The icons marked in the batch mode, in marking order.
    StateHolder<QList<CategoryIcon>> chosenIcons;
    // The library's load: busy from `startLibraryLoad` (the delay included) and while it is
    // fetched.
    StateHolder<LoadState> &loadState() { return loader_.state; }
    // A submit is under way (the page ignores Save meanwhile).
    StateHolder<bool> submitting { false };

    const CateSubmitArgs &args() const { return args_; }
    bool isEditing() const { return args_.category.has_value(); }
    bool isSubForm() const { return args_.parent.has_value(); }
    // The bill type sent: the edited category's, else the parent's, else the `type` argument.
    int kind() const;

    // The page's fixed texts in the display language.
    QString title() const;
    QString nameLabel() const;
    QString successToast() const;

    // Starts the library load once: `kLoadDelayMs` later the stored library is shown, then
    // fetched when it is empty or its stamp is due.
    void startLibraryLoad();
    bool libraryLoadStarted() const { return loadStarted_; }
    // Fetches the library (the grid's pull, F5, the retry button): a fetched list replaces the
    // groups; a failure keeps what is shown. The stamp is recorded either way. A newer load
    // supersedes the fetch under way (its list is not shown).
    QCoro::Task<> fetchLibrary();
    // Shows a library: the groups are rebuilt and the marked icons cleared; the shown group
    // goes back to the first when the new list has fewer groups.
    void showLibrary(const QList<CategoryIcon> &library);
    void showGroup(int index);

    // A tap on the icon at `position` of group `group`: in the batch mode it marks or unmarks
    // the icon; otherwise it becomes the chosen icon and, when adding, its name the name (a
    // second tap on the same icon changes nothing, so an edited name stays, also after a new
    // library moved the icon).
    void clickItem(int group, int position);
    bool isMarked(const CategoryIcon &icon) const;
    // Every change of the batch mode clears the marked icons.
    void setMultipleMode(bool on);
    // The tips of the batch mode are still to be shown (until the user confirmed them once).
    static bool needsMultipleTips();
    static void confirmMultipleTips();

    // Sends the category: a blank name (spaces only) shows "Enter a category name" and sends
    // nothing. True when the server saved it (it is stored and "category.update" was sent).
    QCoro::Task<bool> submit();

    BatchStep batchStep() const;
    static QString batchConfirmMessage(int count);
    // Sends the marked icons. On success with duplicates, the marks are cleared.
    QCoro::Task<SubmitMultipleResult> submitMultiple();
    // The duplicates of a batch's answer as icons (entries that are not icons are left out).
    static QList<CategoryIcon> repeatsOf(const std::optional<Json> &repeats);

private:
    static QCoro::Task<> runFetch(std::function<void(std::optional<QList<CategoryIcon>>)> answer,
        QCoro::Task<std::optional<QList<CategoryIcon>>> request);
    static QCoro::Task<bool> runSubmit(
        QPointer<CateSubmitPresenter> self, QCoro::Task<bool> request);
    static QCoro::Task<SubmitMultipleResult> runSubmitMultiple(
        QPointer<CateSubmitPresenter> self, QCoro::Task<SubmitMultipleResult> request);
    void loadStored();
    qint64 parentId() const;

    CateSubmitArgs args_;
    ManagePresenter presenter_;
    CategoryIconPresenter icons_;
    bool loadStarted_ = false;
    // The last icon chosen by a tap (kept across a new library, which may move it).
    std::optional<CategoryIcon> tappedIcon_;
    PageLoader loader_ { QStringLiteral("CateSubmitPresenter") };
};

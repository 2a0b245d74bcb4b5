/*
 * Wires the category editor's widgets to a CateSubmitPresenter that holds the name, icon, groups,
 * marks and batch mode. The constructor only builds widgets, with most labels still blank;
 * retranslate() and applyTheme() fill in texts and styles, and onStart() subscribes the widgets to
 * the presenter before it starts the library load. User input goes to the presenter first, and its
 * watchers then bring the change back to the widgets. Saving starts in submit(), which either
 * stores one category or goes through submitMultiple() to sendBatch().
 */
#include "gui/category/category_submit_page.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/category/category_icon_grid.h"
#include "gui/category/category_icon_group_list.h"
#include "gui/category/category_icon_view.h"
#include "gui/category/category_repeat_sheet.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/button_keys.h"
#include "gui/kit/buttons.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_item.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSideMargin = 12;
constexpr int kPreviewSize = 34;

// A card row of the editor; a tap anywhere on it calls `onTap` (none: inert).
class EditorRow : public CardFrame
{
public:
    explicit EditorRow(CardBackground background, std::function<void()> onTap = {})
        : CardFrame(std::move(background))
        , onTap_(std::move(onTap))
    {
        // Keeps the second half of a double click that began on another widget from counting as a
        // tap on this row.
        guardOwnDoubleClicks(this);
        setMinimumHeight(52);
        if (onTap_)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts on release and only inside the row, so pressing and then dragging off the
        // row cancels it. Other buttons and inert rows fall through to CardFrame.
        if (onTap_ && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint())) {
            event->accept();
            onTap_();
            return;
        }
        CardFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onTap_;
};

// The hairline between the group list and the grid, in the divider colour.
class IconAreaLine : public QWidget
{
public:
    IconAreaLine()
    {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // A pen of width 0 is cosmetic, one device pixel at any scale, and x = 0.5 is the middle
        // of the single column this widget is wide.
        p.setPen(QPen(AppTheme::current().dividerColor, 0));
        p.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
    }
};

// The layout is installed on `row`, which owns it; the caller only adds the contents.
QHBoxLayout *rowLayout(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);
    return layout;
}

// Maps the rounded ends to the card flags: (true, false) sets onlyTop, (false, true) sets
// onlyBottom, and (true, true) sets neither, which leaves the whole card rounded. (false, false)
// also sets neither, so it can't be used for a square card in the middle of a stack.
CardBackground corners(bool top, bool bottom)
{
    return buildCardBg(
        { .cornerSize = 8, .onlyBottom = bottom && !top, .onlyTop = top && !bottom });
}

// A name of the group list: the header's, or "Icon" for the icons before the first header.
QString groupName(const CategoryIconGroup &group)
{
    // The fallback is looked up at each call, so the names must be collected again after a
    // language change; retranslate() does that through showGroups().
    return group.header.groupName.isEmpty() ? S::current().category_submit_icon()
                                            : group.header.groupName;
}

} // namespace

// Only a missing `userId` falls back to the session's; an empty string that is passed in stays
// empty and means nobody is signed in. The presenter is a child of the page and dies with it.
CategorySubmitPage::CategorySubmitPage(CateSubmitArgs args, UserSession &session, Database *db,
    std::optional<QString> userId, QWidget *parent)
    : BasePage(parent)
    , presenter_(new CateSubmitPresenter(
          std::move(args), session, db, std::move(userId).value_or(session.userId()), this))
    , save_(NXAppBar::buildSimpleBarAction([this] { submit(); }, { .icon = Icons::kCheck }))
{
    // Built in the body because it needs both the presenter's title and the finished `save_`
    // action.
    bar_ = NXAppBar::build(presenter_->title(), { .actions = { save_ } });
    const bool subForm = presenter_->isSubForm();

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(kSideMargin, 0, kSideMargin, kSideMargin);
    column->setSpacing(0);

    // The batch widgets exist only when adding, so code that uses `switch_` or `multipleTitle_`
    // later has to check for null.
    if (!presenter_->isEditing()) {
        switch_ = new NXSwitchWidget(false, [this](bool on) { setMultipleMode(on, true); });
        // The row flips the presenter's value rather than the switch's; the switch then follows
        // through showMultipleMode().
        multipleRow_ = new EditorRow(corners(true, true),
            [this] { setMultipleMode(!presenter_->multipleMode.get(), false); });
        multipleTitle_ = new QLabel;
        QHBoxLayout *row = rowLayout(multipleRow_);
        row->addWidget(multipleTitle_, 1);
        row->addWidget(switch_);
        column->addSpacing(12);
        column->addWidget(multipleRow_);
    }

    if (subForm) {
        // Needs args().parent to be set whenever isSubForm() is true.
        const Category &parentCategory = *presenter_->args().parent;
        // Rounded at the top only, because the name row continues the same card below the divider.
        // In batch mode the name row is hidden and showMultipleMode() rounds this row's bottom
        // too.
        parentRow_ = new EditorRow(corners(true, false));
        parentTitle_ = new QLabel;
        parentHint_ = new QLabel;
        parentHint_->setWordWrap(true);
        parentName_ = new QLabel(parentCategory.name);
        // A QLabel otherwise guesses the format, and a name that looks like markup would be
        // rendered instead of shown as typed.
        parentName_->setTextFormat(Qt::PlainText);
        auto *titles = new QVBoxLayout;
        titles->setSpacing(2);
        titles->addWidget(parentTitle_);
        titles->addWidget(parentHint_);
        QHBoxLayout *row = rowLayout(parentRow_);
        row->addLayout(titles, 1);
        row->addWidget(parentName_);
        row->addWidget(new CategoryIconView(parentCategory.name, parentCategory.icon,
            { .iconSize = kPreviewSize, .withPlaceholder = false }));
        column->addSpacing(12);
        column->addWidget(parentRow_);
        parentDivider_ = buildDivider();
        column->addWidget(parentDivider_);
    }

    nameRow_ = new EditorRow(subForm ? corners(false, true) : corners(true, true));
    nameLabel_ = new QLabel;
    field_ = new QLineEdit;
    field_->setFrame(false);
    field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field_->setMaxLength(CateSubmitPresenter::kMaxNameLength);
    field_->setText(presenter_->name.get());
    // textEdited reports only the user's edits, not setText(), so the name watcher in onStart()
    // can write to the field without sending the text back here.
    connect(field_, &QLineEdit::textEdited, this,
        [this](const QString &text) { presenter_->name.set(text); });
    // Enter saves, as a click of the bar's check would.
    connect(field_, &QLineEdit::returnPressed, this,
        [this] { pressButton(qobject_cast<QAbstractButton *>(save_)); });
    preview_ = new CategoryIconView(QString(), presenter_->chosenIcon.get(),
        { .iconSize = kPreviewSize, .withPlaceholder = false });
    {
        QHBoxLayout *row = rowLayout(nameRow_);
        row->addWidget(nameLabel_);
        row->addWidget(field_, 1);
        row->addWidget(preview_);
    }
    // In the sub-category form the name row has to touch the divider above it to look like one
    // card, so it gets no gap.
    if (!subForm)
        column->addSpacing(12);
    column->addWidget(nameRow_);

    iconHeader_ = new OptionGroup(QString());
    column->addWidget(iconHeader_);
    iconDivider_ = buildDivider();
    column->addWidget(iconDivider_);
    auto *area = new CardFrame(buildCardBg({ .cornerSize = 8, .onlyBottom = true }));
    buildIconArea(area);
    column->addWidget(area, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(body, 1);

    // F5 fetches the library again, as the grid's pull does.
    auto *refreshKey = new QShortcut(QKeySequence::Refresh, this);
    // Lets F5 work while the focus is in a child such as the name field, but not while it is
    // outside this page.
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, [this] { fetchFromMenu(); });
}

// Fills a stack of three pages: the spinner, the empty hint with its retry button, and the groups
// beside the grid. Nothing is chosen here; showIconArea() picks the page from the presenter's
// state.
void CategorySubmitPage::buildIconArea(QWidget *area)
{
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    area_ = new QStackedWidget;
    areaLayout->addWidget(area_);

    loading_ = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading_);
    loadingLayout->setContentsMargins(0, 32, 0, 32);
    auto *spinner = new ActivityIndicator(10);
    spinner->setFixedSize(32, 32);
    loadingLayout->addWidget(spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    loadingLayout->addStretch(1);
    area_->addWidget(loading_);

    empty_ = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->setContentsMargins(0, 0, 0, 24);
    emptyHint_
        = new EmptyListHintWidget(QString(), QString(), EmptyListHintWidget::kDefaultImage, 96);
    emptyLayout->addWidget(emptyHint_);
    retry_ = new NXSecondaryButton(
        QString(), [this] { fetchFromMenu(); }, true);
    emptyLayout->addWidget(retry_, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    area_->addWidget(empty_);

    iconsPage_ = new QWidget;
    iconsLayout_ = new QHBoxLayout(iconsPage_);
    iconsLayout_->setContentsMargins(0, 0, 0, 0);
    iconsLayout_->setSpacing(0);
    // A click only tells the presenter; the highlight and the grid change when the shownGroup
    // watcher runs showShownGroup().
    groups_ = new CategoryIconGroupList([this](int index) { presenter_->showGroup(index); });
    groups_->setMinimumWidth(72);
    auto *line = new IconAreaLine;
    grid_ = new CategoryIconGrid;
    gridScroll_ = new QScrollArea;
    // The grid takes the viewport's width, which is why it can do without a horizontal scroll bar.
    gridScroll_->setWidgetResizable(true);
    gridScroll_->setFrameShape(QFrame::NoFrame);
    gridScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridScroll_->viewport()->setAutoFillBackground(false);
    gridScroll_->setWidget(grid_);
    // Must stay after setWidget(), which turns the widget's background fill on; otherwise the grid
    // would paint over the card behind it.
    grid_->setAutoFillBackground(false);
    gridScroll_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridScroll_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(S::current().common_refresh(), this, [this] { fetchFromMenu(); });
        // exec() blocks until the menu closes, so the menu can live on the stack.
        menu.exec(gridScroll_->mapToGlobal(at));
    });
    // Both a pull and showAndRefresh() end up in this fetch, so the indicator covers the menu and
    // F5 as well.
    gridRefresh_
        = new NXRefreshIndicator(gridScroll_, [this] { return presenter_->fetchLibrary(); });
    // The order is fixed: applyShape() addresses the list as item 0 and the grid as item 2, with
    // the line as item 1 between them. The 1 and 4 are starting shares, about a fifth of the width
    // for the list, until applyShape() replaces them.
    iconsLayout_->addWidget(groups_, 1);
    iconsLayout_->addWidget(line);
    iconsLayout_->addWidget(gridRefresh_, 4);
    area_->addWidget(iconsPage_);
}

QWidget *CategorySubmitPage::shownIconArea() const
{
    return area_ ? area_->currentWidget() : nullptr;
}

// Connects the watchers first and starts the load last, so that no change of the load state or the
// groups is missed.
void CategorySubmitPage::onStart()
{
    presenter_->name.watch(this, [this](const QString &name) {
        // While the user types, the field already holds this text. Writing it again would throw
        // the cursor to the end after each key, so only names set from elsewhere are copied in.
        if (field_->text() != name) {
            field_->setText(name);
            field_->setCursorPosition(int(field_->text().size()));
        }
    });
    presenter_->chosenIcon.watch(
        this, [this](const QString &icon) { preview_->setCategory(QString(), icon); });
    presenter_->multipleMode.watch(this, [this](bool on) { showMultipleMode(on); });
    presenter_->groups.watch(this, [this](const QList<CategoryIconGroup> &) { showGroups(); });
    presenter_->shownGroup.watch(this, [this](int) { showShownGroup(); });
    // A changed mark only refreshes the marks of the icons already in the grid; the icons
    // themselves are not set again.
    presenter_->chosenIcons.watch(this, [this](const QList<CategoryIcon> &) {
        const QList<CategoryIconGroup> &groups = presenter_->groups.get();
        const int shown = presenter_->shownGroup.get();
        // The index can point at no group, for instance while the library is empty, and must be
        // checked before it is used on the list.
        if (shown < 0 || shown >= groups.size())
            return;
        // Copied into the callback, so that position i still means the same icon if the presenter
        // replaces its groups.
        const QList<CategoryIcon> icons = groups[shown].icons;
        grid_->updateMarks([this, icons](int i) {
            return presenter_->multipleMode.get() && presenter_->isMarked(icons[i]);
        });
    });
    presenter_->loadState().watch(this, [this](const LoadState &) { showIconArea(); });
    applyShape();
    presenter_->startLibraryLoad();
}

// Some labels are missing depending on the form: the parent's when no sub-category is added, the
// batch title when editing. The title and the name label come from the presenter, since they
// depend on the form too.
void CategorySubmitPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(presenter_->title());
    save_->setToolTip(s.common_save());
    if (parentTitle_)
        parentTitle_->setText(s.category_submit_parent());
    if (parentHint_)
        parentHint_->setText(s.category_submit_parent_hint());
    nameLabel_->setText(presenter_->nameLabel());
    field_->setPlaceholderText(s.category_submit_name_hint());
    if (multipleTitle_)
        multipleTitle_->setText(s.category_submit_multiple());
    iconHeader_->titleLabel()->setText(s.category_submit_icon());
    retry_->setText(s.common_refresh());
    // The group without a header is named by a translated word, so the list has to be filled
    // again.
    showGroups();
}

void CategorySubmitPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    // The batch and parent titles can be null here, as in retranslate().
    for (QLabel *label : { multipleTitle_, parentTitle_, nameLabel_ }) {
        if (label)
            styleText(label, theme.bodyMedium);
    }
    if (parentHint_)
        styleText(parentHint_, theme.bodySmall);
    if (parentRow_) // its corners follow the batch mode, so it is not a themed card by itself
        parentRow_->setBackground(corners(true, presenter_->multipleMode.get()));
    if (parentName_) {
        TextStyle name = theme.bodyMedium;
        name.pixelSize = 16;
        styleText(parentName_, name);
    }
    // The style sheet first: it would otherwise reset the font to the application's.
    field_->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; }")
            .arg(theme.colorScheme.secondary.name()));
    field_->setFont(theme.bodyMedium.font());
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, theme.colorScheme.secondary);
    palette.setColor(QPalette::PlaceholderText, theme.hintColor);
    field_->setPalette(palette);
}

void CategorySubmitPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    applyShape();
}

void CategorySubmitPage::applyShape()
{
    // Measured on the window, not on this page, so the shape follows the same width whatever space
    // the page itself gets.
    const CategoryIconGridShape shape = CategoryIconGridShape::of(windowSizeOf(this));
    grid_->setShape(shape);
    iconsLayout_->setStretch(0, shape.listShare);
    iconsLayout_->setStretch(2, shape.gridShare);
}

// Refreshes everything that depends on the library. retranslate() calls it too, and before the
// page has started there is nothing to show yet.
void CategorySubmitPage::showGroups()
{
    if (!isStarted())
        return;
    const QList<CategoryIconGroup> &groups = presenter_->groups.get();
    QStringList names;
    for (const CategoryIconGroup &group : groups)
        names << groupName(group);
    groups_->setGroups(names, presenter_->shownGroup.get());
    iconHeader_->setVisible(!groups.isEmpty());
    // Called directly because a new library can leave the shown index as it was; the shownGroup
    // watcher alone would then not bring in the new icons.
    showShownGroup();
    showIconArea();
}

void CategorySubmitPage::showShownGroup()
{
    const QList<CategoryIconGroup> &groups = presenter_->groups.get();
    const int shown = presenter_->shownGroup.get();
    groups_->setShown(shown);
    // Without a valid group the grid is emptied, so that no icons or click handlers of an earlier
    // library remain.
    if (shown < 0 || shown >= groups.size()) {
        grid_->setIcons({}, {}, {});
        return;
    }
    const QList<CategoryIcon> icons = groups[shown].icons;
    // The callbacks keep their own copy of the icons and the group index. With group 2 shown, a
    // click on position 5 becomes clickItem(2, 5), and the presenter decides whether that chooses
    // or marks the icon. Marks show only in batch mode.
    grid_->setIcons(
        icons,
        [this, icons](
            int i) { return presenter_->multipleMode.get() && presenter_->isMarked(icons[i]); },
        [this, shown](int position) { presenter_->clickItem(shown, position); });
}

// Existing groups win over the load state: a refresh with groups present leaves the grid in place,
// and the spinner appears only while there is nothing else. No groups and no running load, as
// after a failed one, gives the empty hint.
void CategorySubmitPage::showIconArea()
{
    if (!presenter_->groups.get().isEmpty())
        area_->setCurrentWidget(iconsPage_);
    else if (presenter_->loadState().get().isLoading())
        area_->setCurrentWidget(loading_);
    else
        area_->setCurrentWidget(empty_);
}

// Brings the page in line with the presenter's mode, whichever control changed it, and so also
// sets the switch after a tap on the row.
void CategorySubmitPage::showMultipleMode(bool on)
{
    if (switch_)
        switch_->setValue(on);
    nameRow_->setVisible(!on);
    if (parentRow_) {
        parentHint_->setVisible(on);
        // With the name row hidden the parent row stands alone and needs all its corners.
        // applyTheme() works out the same background and has to agree with this.
        parentRow_->setBackground(corners(true, on));
        parentDivider_->setVisible(!on);
    }
    // The marks depend on the mode, so the grid has to be given its icons again.
    showShownGroup();
}

void CategorySubmitPage::setMultipleMode(bool on, bool withTips)
{
    if (on && withTips && CateSubmitPresenter::needsMultipleTips()) {
        const S &s = S::current();
        // The dialog has neither a cancel button nor a way out by its barrier, so the tips are
        // left by confirming them, and that is what gets recorded. The mode does not wait for it:
        // it changes below while the dialog is still open.
        whenDone(showDialogReact(this, s.common_tips(), s.category_multiple_select_tips(),
                     { .barrierDismissible = false,
                         .confirmCallback = [] { CateSubmitPresenter::confirmMultipleTips(); },
                         .confirmText = s.common_i_see(),
                         .withCancel = false }),
            this, [](bool) {});
    }
    presenter_->setMultipleMode(on);
}

// Shared by F5, the context menu and the retry button.
void CategorySubmitPage::fetchFromMenu()
{
    if (presenter_->groups.get().isEmpty()) {
        // No grid to pull: the spinner shows the fetch.
        whenDone(presenter_->fetchLibrary(), this, [] {});
        return;
    }
    gridRefresh_->showAndRefresh();
}

void CategorySubmitPage::submit()
{
    if (presenter_->multipleMode.get()) {
        submitMultiple();
        return;
    }
    // Typing has already stored the text, but text put into the field by setText() emits no
    // textEdited, so the field is read once more before saving.
    presenter_->name.set(field_->text());
    whenDone(presenter_->submit(), this, [this](bool saved) {
        // An unsaved category keeps the page open with everything entered.
        if (!saved)
            return;
        // The text is read before closePage(), because the presenter belongs to the page being
        // closed.
        toast(presenter_->successToast());
        closePage();
    });
}

void CategorySubmitPage::submitMultiple()
{
    switch (presenter_->batchStep()) {
    case CateSubmitPresenter::BatchStep::NothingMarked:
        return;
    case CateSubmitPresenter::BatchStep::SendNow:
        sendBatch();
        return;
    case CateSubmitPresenter::BatchStep::Confirm:
        // Nothing is sent from the continuation, whatever the dialog returns; only the confirm
        // callback calls sendBatch().
        whenDone(
            showDialogReact(this, S::current().common_tips(),
                CateSubmitPresenter::batchConfirmMessage(int(presenter_->chosenIcons.get().size())),
                { .confirmCallback = [this] { sendBatch(); } }),
            this, [](bool) {});
        return;
    }
}

// Sends the marked icons behind a busy dialog. The handle is copied into both continuations, so
// the dialog closes after a result and after a failure alike; without the second one a failed task
// would leave it open.
void CategorySubmitPage::sendBatch()
{
    LoadingDialogHandle busy = showLoadingDialog(this, {}, false);
    whenDone(
        presenter_->submitMultiple(), this,
        [this, busy](SubmitMultipleResult result) mutable {
            // Closed first, so that it does not lie over the repeat sheet or outlast the page.
            busy.close();
            if (!result.success)
                return;
            // A batch can succeed and still report repeats. Without any the page closes; otherwise
            // it stays open under the sheet that lists them.
            const QList<CategoryIcon> repeats = CateSubmitPresenter::repeatsOf(result.repeats);
            if (repeats.isEmpty()) {
                closePage();
                return;
            }
            whenDone(
                showSheet(this, new CategoryRepeatSheet(repeats)), this, [](const QVariant &) {});
        },
        [busy](const TaskFailure &) mutable { busy.close(); });
}

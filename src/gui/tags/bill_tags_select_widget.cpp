/*
 * Lets the user pick tags from grouped chips, search them and add a new one from the typed text.
 * The presenter holds the groups, the selection and the number of tags found; onStart() subscribes
 * to them before it asks for the first load. A change of groups rebuilds the boxes, whereas a
 * change of selection just restyles the chips already there. The typed text goes to the presenter
 * as a keyword and also decides, with the presenter's answer, whether the add-tag row shows. The
 * size hints follow both the row and the groups.
 */
#include "gui/tags/bill_tags_select_widget.h"
#include "base/utils/timers.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/tags/bill_tags_select_presenter.h"
#include "base/tags/tag_refresh.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/decoration.h"
#include "gui/kit/flow_layout.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/tag_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/tags/tag_manage_page.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A text action of the selector's title row, in the accent colour.
class SelectorTextAction : public QAbstractButton
{
public:
    explicit SelectorTextAction(QWidget *parent)
        : QAbstractButton(parent)
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        // Tab can reach the action, but a click leaves the focus where it was, for instance in the
        // search field while the user is typing.
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override
    {
        // The width follows the text, with 8 pixels left on either side, so a new language changes
        // the space the button asks for.
        return { QFontMetrics(font()).horizontalAdvance(text()) + 16, 32 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        if (underMouse() || hasKeyboardFocus(this)) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(path, withOpacity(theme.colorScheme.secondary, 0.1));
        }
        painter.setPen(theme.colorScheme.secondary);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The add-tag row under the search field: the tag icon and one elided line in the accent colour.
class SelectorAddRow : public QAbstractButton
{
public:
    explicit SelectorAddRow(QWidget *parent)
        : QAbstractButton(parent)
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        // The row takes whatever width the column gives it and its text has no say in that, so a
        // long tag name is elided in paintEvent() instead of widening the dialog.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return { 200, 36 }; }
    QSize minimumSizeHint() const override { return { 40, 36 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor accent = AppTheme::current().colorScheme.secondary;
        Icons::paint(&painter, QRectF(12, (height() - 20) / 2.0, 20, 20), Icons::kTag, accent);
        painter.setPen(accent);
        // The text starts 8 pixels after the icon: 12 of margin plus 20 of icon plus 8 makes 40.
        // At the row's height of 36 the icon itself sits at y = 8.
        const QRect textRect = rect().adjusted(40, 0, -12, 0);
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
            fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    }
};

} // namespace

// The session is kept by reference for opening the management page, so it must outlive this
// widget. The labels get no text here: retranslate() sets it, and applyTheme() sets the title's
// style and the indicators' colours.
BillTagsSelectWidget::BillTagsSelectWidget(QList<Tag> initialTags, std::function<void()> onConfirm,
    UserSession &session, std::function<void(const QList<Tag> &)> onSelectChanged, Database *db,
    QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , presenter_(
          new BillTagsSelectPresenter(std::move(initialTags), session, db, session.userId(), this))
    , onConfirm_(std::move(onConfirm))
    , title_(new QLabel(this))
    , loading_(new ActivityIndicator(7, this))
    , manage_(new SelectorTextAction(this))
    , save_(new SelectorTextAction(this))
    , search_(new SearchWidgetInList(
          QString(), [this](const QString &text) { onKeyword(text); }, QString(), { 12, 4, 12, 4 },
          this))
    , creating_(new ActivityIndicator(7, this))
    , addRow_(new SelectorAddRow(this))
    , scroll_(new QScrollArea(this))
    , groupsBox_(new QWidget)
    , groupsLayout_(new QVBoxLayout(groupsBox_))
    , endSpace_(new QWidget(groupsBox_))
{
    presenter_->onSelectChanged = std::move(onSelectChanged);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(16, 4, 8, 4);
    titleRow->setSpacing(8);
    titleRow->addWidget(title_);
    titleRow->addWidget(loading_);
    titleRow->addStretch(1);
    titleRow->addWidget(manage_);
    titleRow->addWidget(save_);
    // headHeight() finds the title row and the search row as items 0 and 1 of this column, so they
    // must stay the first two things added.
    layout->addLayout(titleRow);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(0, 0, 12, 0);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(creating_);
    layout->addLayout(searchRow);
    search_->field()->setMaxLength(12);
    layout->addWidget(addRow_);

    groupsLayout_->setContentsMargins(16, 4, 16, 0);
    groupsLayout_->setSpacing(12);
    // This spacer stays the last item of the list. rebuildGroups() skips it when it clears the
    // layout and inserts the new boxes in front of it.
    groupsLayout_->addWidget(endSpace_);
    endSpace_->setFixedHeight(0);
    scroll_->setWidget(groupsBox_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // The list takes the height left under the search (its groups' height when there is room):
    // with no tag found it asks for none, so the rows above it keep theirs.
    scroll_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    groupsBox_->setAutoFillBackground(false);
    layout->addWidget(scroll_, 1);

    connect(manage_, &QAbstractButton::clicked, this,
        [this] { gotoPage(this, new TagManagePage(session_, presenter_->database())); });
    connect(save_, &QAbstractButton::clicked, this, [this] {
        // The copy keeps the callable alive while it runs, even if it closes the page and the
        // member is destroyed with it.
        const auto confirm = onConfirm_;
        if (confirm)
            confirm();
    });
    connect(addRow_, &QAbstractButton::clicked, this, [this] { submitTag(); });
}

QCoro::Task<> BillTagsSelectWidget::show(QWidget *context, QList<Tag> initialTags,
    UserSession &session, std::function<void(const QList<Tag> &)> onSelectChanged, Database *db)
{
    auto *selector = new BillTagsSelectWidget(
        std::move(initialTags), {}, session, std::move(onSelectChanged), db);
    // The callback needs the selector's own pointer, so it can be set only after construction; the
    // constructor got an empty function, with which Save would do nothing.
    selector->onConfirm_ = [selector] { selector->closePage(); };
    co_await showSheet(context, selector, { .showAsDialog = true });
}

void BillTagsSelectWidget::onStart()
{
    presenter_->loadState().watch(
        this, [this](const LoadState &state) { loading_->setVisible(state.isLoading()); });
    presenter_->creating.watch(this, [this](bool busy) { creating_->setVisible(busy); });
    presenter_->groups.watch(this, [this](const QList<TagGroup> &) { rebuildGroups(); });
    presenter_->selection.watch(this, [this](const QList<Tag> &chosen) {
        // Restyling in place keeps the chip widgets, so toggling a tag loses neither the keyboard
        // focus nor the scroll position.
        for (QWidget *w : chips()) {
            auto *chip = static_cast<TagWidget *>(w);
            chip->setChipStyle(
                chosen.contains(chip->tag()) ? TagWidgetStyle::Filled : TagWidgetStyle::Outlined);
        }
    });
    presenter_->foundCount.watch(this, [this](int) { updateAddRow(); });
    connect(&refreshTagsSelectProvider(), &StateHolderBase::changed, this,
        [this] { presenter_->loadData(); });
    // The add-tag row depends on the typed text as well as on the search result, so both this
    // signal and the found count above update it.
    connect(search_->field(), &QLineEdit::textChanged, this, [this] { updateAddRow(); });
    // After the first frame.
    QTimer::singleShot(0, this, [this] { presenter_->loadData(); });
}

void BillTagsSelectWidget::onKeyword(const QString &text)
{
    // Outer blanks are dropped, so " food " searches for "food", and a field of blanks alone
    // passes an empty keyword.
    presenter_->loadData(text.trimmed());
}

// Hands the typed text to the presenter with a callback that clears the field and hides the
// add-tag row. The callback then waits for the search field's debounce time and loads without a
// keyword if the field is still blank; text typed meanwhile skips that load, so it cannot replace
// the results of the new search.
void BillTagsSelectWidget::submitTag()
{
    const bool started = presenter_->submitTag(search_->field()->text(), [this] {
        search_->field()->clear();
        updateAddRow();
        Timers::singleShot(SearchWidgetInList::kDebounceMs, this, [this] {
            if (search_->field()->text().trimmed().isEmpty())
                presenter_->loadData();
        });
    });
    Q_UNUSED(started);
}

void BillTagsSelectWidget::updateAddRow()
{
    // Trimmed as in onKeyword(), so the row names the same text that is searched, and blanks alone
    // never offer a tag.
    const QString text = search_->field()->text().trimmed();
    const bool show = presenter_->allowsAddRow() && !text.isEmpty();
    addRow_->setVisible(show);
    if (show)
        addRow_->setText(S::current().tag_search_add_tag_prefix() + QStringLiteral(" \"") + text
            + QStringLiteral("\" ") + S::current().tag_search_add_tag_suffix());
    // headHeight() counts the row while it is visible, so the parent must ask for the size hints
    // again.
    updateGeometry();
}

// Collects the chips from the widget tree. Boxes replaced by rebuildGroups() remain children of
// groupsBox_ until their deferred deletion, so their chips carry the "nx_dead" mark and are left
// out; otherwise a rebuild could give the keys back to a chip about to vanish.
QList<QWidget *> BillTagsSelectWidget::chips() const
{
    QList<QWidget *> out;
    for (TagWidget *chip : groupsBox_->findChildren<TagWidget *>()) {
        if (!chip->property("nx_dead").toBool())
            out << chip;
    }
    return out;
}

void BillTagsSelectWidget::rebuildGroups()
{
    // A chip that held the keys (the tags loaded again: a search, a tag added, a sync) gives
    // them to its new self, or to the nearest chip when its tag went.
    const auto chipsById = [this] {
        QHash<QString, QWidget *> rows;
        for (QWidget *w : chips())
            rows.insert(static_cast<TagWidget *>(w)->tag().id, w);
        return rows;
    };
    // This must come before the old boxes are hidden, because hiding a focused chip makes Qt move
    // the focus elsewhere and the chip that held it would no longer be known.
    const KeysOnRebuiltRow<QString> keys(this, chipsById());
    // Old group views go at once (deleted later, hidden now).
    for (int i = groupsLayout_->count() - 1; i >= 0; --i) {
        // Walking from the end keeps the remaining indexes valid while items are taken out.
        QWidget *w = groupsLayout_->itemAt(i)->widget();
        if (!w || w == endSpace_)
            continue;
        // This frees just the layout item; the box itself lives on until the deleteLater() below
        // takes effect.
        delete groupsLayout_->takeAt(i);
        w->hide();
        for (TagWidget *chip : w->findChildren<TagWidget *>())
            chip->setProperty("nx_dead", true);
        w->deleteLater();
    }
    const ThemeData &theme = AppTheme::current();
    int at = 0;
    for (const TagGroup &group : presenter_->groups.get()) {
        // A group without tags gets no heading either, and since the insert position grows only
        // for boxes built, no gap is left for it.
        if (!group.tags || group.tags->isEmpty())
            continue;
        auto *box = new QWidget(groupsBox_);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(8);
        auto *name
            = new QLabel(group.name.isEmpty() ? S::current().tag_group_none() : group.name, box);
        name->setTextFormat(Qt::PlainText);
        TextStyle bold = theme.bodySmall;
        bold.weight = QFont::Bold;
        styleText(name, bold);
        boxLayout->addWidget(name);
        // The chips are added while neither they nor this layout have a parent. addLayout() below
        // makes them children of the box, which is what lets chips() find them and lets them be
        // deleted with it.
        auto *flow = new FlowLayout(nullptr, 8, 8);
        for (const Tag &tag : *group.tags) {
            flow->addWidget(new TagWidget(tag, TagWidgetSize::Medium,
                presenter_->isSelected(tag) ? TagWidgetStyle::Filled : TagWidgetStyle::Outlined,
                [this, tag] { presenter_->toggle(tag); }));
        }
        boxLayout->addLayout(flow);
        groupsLayout_->insertWidget(at++, box);
        if (isVisible())
            box->show(); // now, not on the layout's next turn: a chip may take the keys
    }
    // The gap under the last group goes away when there are no tags, so an empty list asks for no
    // height.
    endSpace_->setFixedHeight(presenter_->tagCount.get() > 0 ? 12 : 0);
    updateGeometry();
    // The map is built again here because the one taken at the start points to the old chips.
    keys.restore(chipsById());
}

int BillTagsSelectWidget::headHeight() const
{
    // The margins, the title row, the search row and, while shown, the add-tag row, as laid out.
    QLayout *column = layout();
    const QMargins margins = column->contentsMargins();
    return margins.top() + margins.bottom() + column->itemAt(0)->sizeHint().height()
        + column->itemAt(1)->sizeHint().height()
        + (addRow_->isVisible() ? addRow_->sizeHint().height() : 0);
}

QSize BillTagsSelectWidget::sizeHint() const
{
    // The groups' height is added by hand: the scroll area's vertical policy is Ignored, so the
    // column's own hint would leave the list out. With a head of 100 and groups of 250 the widget
    // asks for 350.
    return { 420, headHeight() + groupsBox_->sizeHint().height() };
}

QSize BillTagsSelectWidget::minimumSizeHint() const
{
    // The list may shrink to nothing, since it scrolls, but the rows above it keep their full
    // height.
    return { 280, headHeight() };
}

void BillTagsSelectWidget::retranslate()
{
    const auto &s = S::current();
    title_->setText(s.tag());
    manage_->setText(s.common_manage());
    save_->setText(s.common_save());
    search_->setHint(s.tag_search_hint());
    updateAddRow();
    // The heading of a group without a name is a translated text written when its box is built, so
    // a new language needs new boxes.
    rebuildGroups();
}

void BillTagsSelectWidget::applyTheme()
{
    TextStyle title = AppTheme::current().titleLarge;
    title.pixelSize = 18;
    title.weight = QFont::DemiBold;
    styleText(title_, title);
    loading_->setColor(AppTheme::current().colorScheme.secondary);
    creating_->setColor(AppTheme::current().colorScheme.secondary);
    update();
}

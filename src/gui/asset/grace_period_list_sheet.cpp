/*
 * Shows the credit cards with their grace periods, either to read or to edit which of them take
 * part. The sheet works on its own copy of the presenter's list: taps flip flags in that copy, and
 * confirm hands it to the presenter and takes the list afresh. Changes of mode, flags, language or
 * theme end in rebuild, which throws the widgets away and makes them anew from editMode_,
 * switchValue_ and list_; nothing is drawn until the page has started and the list is loaded.
 * Turning the feature off takes another path, through a dialog that closes the sheet when
 * confirmed. The guide is a separate sheet of fixed items.
 */
#include "gui/asset/grace_period_list_sheet.h"
#include "gui/kit/tab_order.h"

#include "base/asset/grace_period_presenter.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/utils/when_done.h"
#include "gui/asset/asset_icon_widget.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/sheet_option_colored_item_widget.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/kit/tappable.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A widget that runs `onTap` on a left click inside it.
class GraceTapRow : public LeftClickTappable<QWidget>
{
public:
    // An empty `onTap` makes a row that just shows its content; the switch row and the cards
    // outside edit mode use it that way.
    explicit GraceTapRow(std::function<void()> onTap, bool divider = true)
        : LeftClickTappable(std::move(onTap))
        , divider_(divider)
    { }

protected:
    // Draws a thin line along the bottom edge, starting at 16 to line up with the left margin of
    // the rows: in a row 360 wide it runs from 16 to 360.
    void paintEvent(QPaintEvent *) override
    {
        if (!divider_)
            return;
        QPainter painter(this);
        painter.fillRect(
            QRectF(16, height() - 0.5, width() - 16, 0.5), AppTheme::current().dividerColor);
    }

private:
    bool divider_;
};

// The text is set as plain text because it can be a card's name: a name such as "<b>A</b>" is
// shown as typed, not as markup.
QLabel *graceLabel(const QString &text, TextStyleFn style)
{
    auto *label = new ThemedLabel(text, std::move(style));
    label->setTextFormat(Qt::PlainText);
    return label;
}

TextStyle smallStyle()
{
    return AppTheme::current().bodySmall;
}

// An underlined small text that reacts to a click.
QWidget *linkText(const QString &text, std::function<void()> onTap)
{
    auto *row = new GraceTapRow(std::move(onTap), false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 6, 8, 6);
    QLabel *label = graceLabel(text, [] {
        TextStyle style = smallStyle();
        style.underline = true;
        return style;
    });
    layout->addWidget(label);
    row->setAttribute(Qt::WA_NoSystemBackground);
    return row;
}

} // namespace

// Makes just the empty frame. The title, rows and bottom bar come from rebuild, which replaces
// everything inside layout_ and leaves content_ in place.
GracePeriodListSheet::GracePeriodListSheet(Database *db, QString userId, QWidget *parent)
    : BasePage(parent)
    , presenter_(new GracePeriodPresenter(db, std::move(userId), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    content_ = new QWidget;
    layout_ = new QVBoxLayout(content_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    outer->addWidget(content_);
    setMinimumWidth(360);
}

void GracePeriodListSheet::show(QWidget *context, Database *db, const QString &userId)
{
    showSheet(context, new GracePeriodListSheet(db, userId));
}

void GracePeriodListSheet::onStart()
{
    load();
}

void GracePeriodListSheet::retranslate()
{
    rebuild();
}

void GracePeriodListSheet::applyTheme()
{
    rebuild();
}

// A presenter without a list gives an empty list here, so after loading list_ has a value, and a
// missing one means "not loaded yet". rebuild, toggleCard and confirm rely on that difference.
void GracePeriodListSheet::load()
{
    presenter_->load();
    list_ = presenter_->list().value_or(QList<GracePeriod>());
    rebuild();
}

// Must use the same condition as the row loop in rebuild, or the ids reported here no longer match
// the rows on screen.
QList<qint64> GracePeriodListSheet::shownCardIds() const
{
    QList<qint64> ids;
    if (!list_)
        return ids;
    for (const GracePeriod &period : *list_) {
        if (editMode_ || period.enabled)
            ids.append(period.asset.assetId);
    }
    return ids;
}

// Changes the view but not the flags: edits stay in list_ when the mode is left this way.
void GracePeriodListSheet::setEditMode(bool on)
{
    editMode_ = on;
    rebuild();
}

// Flips the flag in the sheet's copy; nothing is stored before confirm. In edit mode a card just
// turned off keeps its row with an empty check box, so it can be turned on again, and it drops out
// of the list when the mode ends.
void GracePeriodListSheet::toggleCard(qint64 assetId)
{
    if (!editMode_ || !switchValue_ || !list_)
        return;
    for (GracePeriod &period : *list_) {
        if (period.asset.assetId == assetId)
            period.enabled = !period.enabled;
    }
    rebuild();
}

void GracePeriodListSheet::onSwitchChanged(bool on)
{
    if (on) {
        switchValue_ = true;
        rebuild();
        return;
    }
    // The answer comes later, so the switch could be used again while the dialog is open; this
    // flag keeps a second dialog from opening. switchValue_ keeps its old value meanwhile, so a
    // rebuild before the answer draws the switch as on.
    if (asking_)
        return;
    asking_ = true;
    const S &s = S::current();
    whenDone(showDialogReact(this, s.common_tips(), s.grace_period_close_hint(),
                 { .themeColor = AppTheme::current().colorScheme.error }),
        this, [this](bool confirmed) {
            asking_ = false;
            // The switch on screen has already moved to off, so a refusal has to move it back by
            // hand. It is checked for null because rebuild makes one in edit mode and clears the
            // pointer otherwise.
            if (!confirmed) {
                switchValue_ = true;
                if (switch_)
                    switch_->setValue(true);
                return;
            }
            switchValue_ = false;
            // The presenter is told before the page closes, since it is a child of this sheet and
            // goes with it.
            presenter_->switchOff();
            closePage();
        });
}

// Saves first and then replaces the local copy with the presenter's list, so the rows show what
// the presenter holds afterwards. Edit mode ends before rebuild, which picks the rows and the
// bottom bar by it.
void GracePeriodListSheet::confirm()
{
    if (list_)
        presenter_->save(*list_);
    editMode_ = false;
    list_ = presenter_->list().value_or(QList<GracePeriod>());
    rebuild();
}

void GracePeriodListSheet::openGuide()
{
    showSheet(this, new GracePeriodGuideSheet);
}

void GracePeriodListSheet::rebuild()
{
    // Language and theme changes can call this before the list is there. An empty list does pass,
    // and gives the title and the bottom bar without cards.
    if (!isStarted() || !list_)
        return;
    // The row turned by Return or Space (a card's check mark, the switch) keeps the keys as the
    // sheet is made anew.
    const KeysOnRebuiltRow<qint64> keys(this, keyedRows_);
    // The map is emptied after `keys` has seen the old rows, and before those rows go, so that no
    // pointer to a removed widget stays in it; switch_ is cleared for the same reason.
    keyedRows_.clear();
    switch_ = nullptr;
    while (QLayoutItem *item = layout_->takeAt(0)) {
        // Out of the tree at once (a row may be handling the click that rebuilt the sheet), gone
        // once the event is done.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller, and the item does not own its widget, so the
        // two are disposed of separately.
        delete item;
    }
    const S &s = S::current();
    ActionItem hint;
    hint.customView = graceLabel(s.grace_period_group(), smallStyle);
    layout_->addWidget(new SheetTitleWidget(s.grace_period(), QString(), { hint }));

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows lie on the sheet's own surface.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"
                       "QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 8);
    rows->setSpacing(0);
    if (editMode_) {
        // The row itself gets no tap action: the switch inside it reacts on its own.
        auto *row = new GraceTapRow({});
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(16, 10, 16, 10);
        line->addWidget(
            graceLabel(s.grace_period_switch(), [] { return AppTheme::current().bodyLarge; }), 1);
        switch_ = new NXSwitchWidget(switchValue_, [this](bool on) { onSwitchChanged(on); });
        line->addWidget(switch_);
        rows->addWidget(row);
        // The switch row shares the map with the cards, so its key must differ from every account
        // id.
        keyedRows_.insert(kSwitchRowKey, row);
    }
    // std::as_const keeps the loop from detaching the list, which would copy it when it is shared.
    for (const GracePeriod &period : std::as_const(*list_)) {
        if (editMode_ || period.enabled) {
            QWidget *row = buildRow(period);
            rows->addWidget(row);
            keyedRows_.insert(period.asset.assetId, row);
        }
    }
    rows->addStretch(1);
    scroll->setWidget(body);
    layout_->addWidget(scroll, 1);
    layout_->addWidget(buildBottomBar());
    // Shown now rather than on the layout's next turn, so that a row can take the keys.
    if (isVisible()) {
        for (int i = 0; i < layout_->count(); ++i) {
            if (QWidget *w = layout_->itemAt(i)->widget())
                w->show();
        }
    }
    keys.restore(keyedRows_);
}

// Makes one card row from the current state. The callbacks hold the id, not `period`, because that
// reference points into list_, which load and confirm replace.
QWidget *GracePeriodListSheet::buildRow(const GracePeriod &period)
{
    const qint64 id = period.asset.assetId;
    // With the switch off the cards are still listed in edit mode, but neither the row nor its
    // check box gets an action.
    const bool reacts = editMode_ && switchValue_;
    auto *row = new GraceTapRow(
        reacts ? std::function<void()>([this, id] { toggleCard(id); }) : std::function<void()>());
    row->setObjectName(QStringLiteral("card_%1").arg(id));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(12);
    line->addWidget(AssetIconWidget::of(period.asset, 28));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    QLabel *name = graceLabel(period.asset.name, [] { return AppTheme::current().bodyLarge; });
    column->addWidget(name);
    if (period.asset.creditInfo)
        column->addWidget(
            graceLabel(GracePeriodPresenter::statementText(*period.asset.creditInfo), smallStyle));
    line->addLayout(column, 1);
    if (editMode_) {
        // The box combines both values without changing the flag: a card with enabled true shows
        // unchecked while the switch is off, and checked again once it is on.
        const bool shownOn = switchValue_ && period.enabled;
        auto *box = new NXCheckBox(shownOn,
            reacts ? std::function<void(bool)>([this, id](bool) { toggleCard(id); })
                   : std::function<void(bool)>(),
            {}, QMargins(6, 6, 0, 6));
        line->addWidget(box);
    } else {
        line->addWidget(graceLabel(GracePeriodPresenter::periodsText(period),
            [] { return AppTheme::current().bodyMedium; }));
    }
    return row;
}

QWidget *GracePeriodListSheet::buildBottomBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("graceBottomBar"));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The dividing line is a widget one pixel high, filled through its palette. It needs no theme
    // handling of its own, as a theme change rebuilds the bar.
    auto *border = new QWidget;
    border->setFixedHeight(1);
    border->setAutoFillBackground(true);
    QPalette palette = border->palette();
    palette.setColor(QPalette::Window, AppTheme::current().dividerColor);
    border->setPalette(palette);
    column->addWidget(border);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(16, 8, 16, 12);
    const S &s = S::current();
    if (editMode_) {
        line->addWidget(new NXSecondaryButton(s.common_confirm(), [this] { confirm(); }), 1);
    } else {
        // The equal stretches at both ends keep the two links in the middle of the bar.
        line->addStretch(1);
        line->addWidget(linkText(s.common_see_more(), [this] { openGuide(); }));
        line->addSpacing(16);
        line->addWidget(linkText(s.grace_period_setting(), [this] { setEditMode(true); }));
        line->addStretch(1);
    }
    column->addLayout(line);
    return bar;
}

// The texts are read once, here, so an open guide keeps the language it was opened in.
GracePeriodGuideSheet::GracePeriodGuideSheet(QWidget *parent)
    : QWidget(parent)
{
    const S &s = S::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SheetTitleWidget(s.grace_period()));
    struct Item
    {
        QString title;
        QString hint;
        QColor color;
    };
    // The order here is the order on screen, and the position decides the behaviour: the last
    // entry, with i = 3 of four, gets the arrow and the link. An entry added after it would take
    // over both.
    const QList<Item> items {
        { s.grace_period_guide_1(), s.grace_period_guide_1_content(), QColor(0x37, 0x92, 0xFA) },
        { s.grace_period_guide_2(), s.grace_period_guide_2_content(), QColor(0x25, 0xB8, 0x7A) },
        { s.grace_period_guide_4(), s.grace_period_guide_4_content(), QColor(0xF5, 0x9E, 0x0B) },
        { s.grace_period_guide_3(), QString(), QColor(0x8B, 0x5C, 0xF6) },
    };
    for (int i = 0; i < items.size(); ++i) {
        const bool last = i == items.size() - 1;
        ColoredOptionArgs args { .arrow = last,
            .color = items[i].color,
            .hint = items[i].hint,
            .isLast = last,
            .title = items[i].title };
        if (last) {
            // Closes the guide before the help page opens, so the user comes back to the list and
            // not to the guide.
            args.onTap = [this] {
                closeRoute(this);
                GotoHandler::openGoto(GracePeriodListSheet::kHelpUrl);
            };
        }
        auto *item = new SheetOptionColoredItemWidget(args);
        item->setObjectName(QStringLiteral("guide_%1").arg(i));
        column->addWidget(item);
    }
    column->addStretch(1);
}

QStringList GracePeriodGuideSheet::titles() const
{
    QStringList titles;
    // findChildren follows the order in which the children were added, so the titles come in the
    // order of the constructor's loop.
    for (const auto *item : findChildren<SheetOptionColoredItemWidget *>())
        titles << item->titleLabel()->text();
    return titles;
}

/*
 * Builds a scrolling form over one MoreFilterState and keeps its widgets in step with it. Taps and
 * picker answers change the state first and then call refreshMarks, which sets the chips, the row
 * texts and the clear button from it. The two amount fields work differently: they hold their own
 * text, pass typing to the state through textChanged, and are written directly on reset, clear and
 * confirm. buildContent creates the widgets unmarked and calls refreshMarks last. The page hears
 * of the choice only in onConfirm.
 */
#include "gui/search/more_filter_panel.h"

#include "base/config/user_api_configs.h"
#include "base/intl/s.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/text_input_formatter.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/kit/buttons.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/flow_layout.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/option_item.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/tags/bill_tags_select_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kMorePanelPadding = 12;
constexpr int kMoneyFieldWidth = 120;
constexpr int kMoneyFieldHeight = 36;
constexpr int kMoreChipSpacing = 12;

// A row's bold title.
QLabel *morePanelRowTitle(const QString &text)
{
    return new ThemedLabel(text, [] {
        TextStyle style = rowTitleStyle();
        style.weight = QFont::Bold;
        return style;
    });
}

// A row's value in the secondary colour followed by a right arrow.
QWidget *morePanelTrailing(QLabel *value)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    bindTextStyle(value, [] {
        TextStyle style = rowValueStyle();
        style.color = AppTheme::current().colorScheme.secondary;
        return style;
    });
    // Holds a long list of account or tag names to 220 pixels, which leaves room for the title and
    // the arrow.
    value->setMaximumWidth(220);
    layout->addWidget(value);
    auto *arrow = new IconButton(Icons::kChevronRight);
    arrow->setIconSize(20);
    // The arrow is a button by class but mere decoration here: presses go to what lies beneath it,
    // so it does not swallow a tap meant for the row.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(arrow);
    return box;
}

// Gives a null string when no tags are set; otherwise the names in list order, so "Food" and
// "Trip" become "Food, Trip".
QString morePanelTagsText(const MoreFilterState &state)
{
    if (!state.choice.tags)
        return QString();
    QStringList names;
    for (const Tag &tag : state.choice.tags->tags())
        names << tag.name;
    return names.join(QStringLiteral(", "));
}

// An amount field of the range row: centred text in the secondary colour inside a rounded
// outline (radius 12) in the divider colour, the hint colour while focused.
class MoneyRangeField : public QLineEdit
{
public:
    MoneyRangeField()
    {
        setStyleSheet(QStringLiteral(
            "QLineEdit { border: none; background: transparent; padding: 0px 8px; }"));
        setFixedSize(kMoneyFieldWidth, kMoneyFieldHeight);
        setAlignment(Qt::AlignCenter);
        applyColours();
        // Palette and font are stored in the widget, so they are set again on each theme change.
        // The outline needs no such step, as paintEvent reads the theme itself.
        connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { applyColours(); });
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints the text first and the outline goes on top; the style sheet has
        // removed the native border, so the two do not compete.
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        painter.setPen(QPen(hasFocus() ? theme.hintColor : theme.dividerColor, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path, so the rectangle is moved in by half a pixel to
        // keep the stroke inside the widget: in a field of 120 by 36 it runs from 0.5 to 119.5
        // across and from 0.5 to 35.5 down.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    void applyColours()
    {
        const ThemeData &theme = AppTheme::current();
        // Starts from the current palette, so the roles not set here keep their colours.
        QPalette colours = palette();
        colours.setColor(QPalette::Text, theme.colorScheme.secondary);
        colours.setColor(QPalette::PlaceholderText, theme.hintColor);
        setPalette(colours);
        setFont(theme.bodyMedium.font());
    }
};

} // namespace

// `session` is kept by reference and `db` as a plain pointer that the panel does not delete; both
// must outlive it.
MoreFilterPanel::MoreFilterPanel(
    Callback callback, Database *db, UserSession &session, QWidget *parent)
    : BaseFilterPanel(parent)
    , callback_(std::move(callback))
    , db_(db)
    , session_(session)
{
    setObjectName(QStringLiteral("moreFilterPanel"));
}

// The height is stored as well as applied, so the call works before the first build, when
// buildContent picks it up, and after it, on the live scroll area. It bounds the scrolling part
// only: with 300, the divider and the button row still come below those 300 pixels.
// QWIDGETSIZE_MAX is Qt's own default maximum and so lifts the bound.
void MoreFilterPanel::setMaxContentHeight(int height)
{
    maxContentHeight_ = height;
    if (scroll_)
        scroll_->setMaximumHeight(height > 0 ? height : QWIDGETSIZE_MAX);
}

QWidget *MoreFilterPanel::buildContent()
{
    const S &s = S::current();
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    if (maxContentHeight_ > 0)
        scroll_->setMaximumHeight(maxContentHeight_);
    // valueChanged fires for the wheel, a drag and a scroll made by code alike.
    connect(
        scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideKeyboard(); });

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);

    // Cleared before the test, because the row may be left out this time: after signing out or
    // switching accounts off, the accessors must not return the row of an earlier build.
    assetsRow_ = nullptr;
    assetsText_ = nullptr;
    if (session_.signedIn() && UserApiConfigs::isAssetOpen()) {
        // Left without text here; the refreshMarks call at the end of the build fills it in.
        assetsText_ = new QLabel;
        assetsText_->setObjectName(QStringLiteral("moreAssetsText"));
        assetsRow_ = new NXListTile({ .color = Qt::transparent,
            .onTap = [this] { chooseAssets(); },
            .titleWidget = morePanelRowTitle(s.asset_title_short()),
            .trailing = morePanelTrailing(assetsText_) });
        column->addWidget(assetsRow_);
        column->addWidget(new DividerLine);
    }
    tagsRow_ = nullptr;
    tagsText_ = nullptr;
    if (UserApiConfigs::isTagEnabled()) {
        tagsText_ = new QLabel;
        tagsText_->setObjectName(QStringLiteral("moreTagsText"));
        tagsRow_ = new NXListTile({ .color = Qt::transparent,
            .onTap =
                [this] {
                    // Read at the time of the tap, so the selector starts from the current tags,
                    // or from an empty list when none are set.
                    QList<Tag> tags;
                    if (state_.choice.tags)
                        tags = state_.choice.tags->tags();
                    // The selector may answer after the panel is gone; the QPointer is null then
                    // and the answer is dropped.
                    BillTagsSelectWidget::show(
                        this, tags, session_,
                        [panel = QPointer(this)](const QList<Tag> &chosen) {
                            if (panel)
                                panel->tagsChosen(chosen);
                        },
                        db_);
                },
            .titleWidget = morePanelRowTitle(s.tag()),
            .trailing = morePanelTrailing(tagsText_) });
        column->addWidget(tagsRow_);
        column->addWidget(new DividerLine);
    }

    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(kMorePanelPadding, 0, kMorePanelPadding, kMorePanelPadding);
    bodyLayout->setSpacing(8);
    bodyLayout->addWidget(new OptionGroup(s.search_money_title(), {}, {}, 0));
    bodyLayout->addWidget(buildMoneyRow());
    bodyLayout->addWidget(new OptionGroup(s.export_bill_type(), {}, {}, 12));
    bodyLayout->addWidget(buildChips(MoreFilterState::typeChips(), &MoreFilterState::typeTitle,
        typeChips_, [this](int type) { state_.chooseType(type); }));
    bodyLayout->addWidget(new OptionGroup(s.bill_image_title(), {}, {}, 12));
    bodyLayout->addWidget(buildChips(MoreFilterState::imageChips(), &MoreFilterState::imageTitle,
        imageChips_, [this](int value) { state_.chooseImage(value); }));
    bodyLayout->addWidget(new OptionGroup(s.bill_source(), {}, {}, 12));
    bodyLayout->addWidget(buildChips(MoreFilterState::sourceChips(), &MoreFilterState::sourceTitle,
        sourceChips_, [this](int source) { state_.chooseSource(source); }));
    bodyLayout->addWidget(new OptionGroup(s.search_other_filter(), {}, {}, 12));
    auto *switches = new QWidget;
    auto *switchFlow = new FlowLayout(switches, kMoreChipSpacing, 8);
    switchFlow->setContentsMargins(0, 0, 0, 0);
    // The `false` is only a starting value. The state outlives the content, so a switch that was
    // on before a rebuild is marked again by refreshMarks.
    withoutAssets_ = new FilterDatePeriodButton(
        s.search_no_asset(),
        [this] {
            state_.choice.withoutAssets = !state_.choice.withoutAssets;
            refreshMarks();
        },
        false);
    subCategories_ = new FilterDatePeriodButton(
        s.search_include_sub_category(),
        [this] {
            state_.choice.includeSubCategories = !state_.choice.includeSubCategories;
            refreshMarks();
        },
        false);
    switchFlow->addWidget(withoutAssets_);
    switchFlow->addWidget(subCategories_);
    bodyLayout->addWidget(switches);
    column->addWidget(body);
    column->addStretch(1);
    scroll_->setWidget(content);
    // The panel's card shows through (setWidget makes the content fill its background).
    content->setAutoFillBackground(false);

    auto *panel = new QWidget;
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    // Only the form scrolls and takes the spare height; the divider and the buttons lie outside
    // the scroll area and stay in view.
    panelLayout->addWidget(scroll_, 1);
    panelLayout->addWidget(new DividerLine(0.5));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(kMorePanelPadding, 8, kMorePanelPadding, 8);
    buttons->setSpacing(kMorePanelPadding);
    // Resets the working values without telling the page, which learns of it on Confirm. Clearing
    // a field that has text fires textChanged and so refreshes the marks, but an empty field fires
    // nothing, hence the refresh at the end.
    auto *reset = new NXSecondaryButton(s.common_reset(), [this] {
        state_.reset();
        if (min_)
            min_->clear();
        if (max_)
            max_->clear();
        refreshMarks();
    });
    reset->setObjectName(QStringLiteral("moreResetButton"));
    reset_ = reset;
    auto *confirm = new NXButtonCommon(s.common_confirm(), [this] { onConfirm(); });
    confirm->setObjectName(QStringLiteral("moreConfirmButton"));
    confirm_ = confirm;
    buttons->addWidget(reset, 1);
    buttons->addWidget(confirm, 1);
    panelLayout->addLayout(buttons);
    // Has to follow the creation of the last widget, since the chips and row texts were made blank
    // and get their first real values here.
    refreshMarks();
    return panel;
}

// Builds both amount fields with one local lambda that differs by hint, kept text and setter, so
// the fields follow the same input rules.
QWidget *MoreFilterPanel::buildMoneyRow()
{
    const S &s = S::current();
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const auto field = [this](const QString &hint, const QString &text, auto setter) {
        auto *edit = new MoneyRangeField;
        edit->setPlaceholderText(hint);
        // Set before textChanged is connected, so putting back the kept text on a rebuild does not
        // run the setter.
        edit->setText(text);
        // The validator has the field as its parent and is deleted with it.
        edit->setValidator(
            new TextFormatterValidator(NXMoneyFormatter::getInputFormatterForMoney(), edit));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // `setter` is a pointer to a member function of MoreFilterState: typing in the first field
        // calls setMinText, in the second setMaxText. The refresh then shows or hides the clear
        // button, as showsClearMoney() decides.
        connect(edit, &QLineEdit::textChanged, this, [this, setter](const QString &typed) {
            (state_.*setter)(typed);
            refreshMarks();
        });
        return edit;
    };
    min_ = field(s.search_money_min(), state_.minText, &MoreFilterState::setMinText);
    min_->setObjectName(QStringLiteral("moreMinField"));
    max_ = field(s.search_money_max(), state_.maxText, &MoreFilterState::setMaxText);
    max_->setObjectName(QStringLiteral("moreMaxField"));
    layout->addWidget(min_);
    layout->addWidget(
        new ThemedLabel(QStringLiteral(" ~ "), [] { return AppTheme::current().bodyMedium; }));
    layout->addWidget(max_);
    layout->addSpacing(12);
    auto *clear = new IconButton(Icons::kClearFilled);
    clear->setObjectName(QStringLiteral("moreClearMoney"));
    clear->setIconSize(20);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        state_.clearMoney();
        // The state has been cleared above, so the blockers keep the two clear() calls from
        // running the setters and refreshing after each field; the one refresh below is enough.
        // The fields need no null test, as they are built in the same row as this button.
        const QSignalBlocker minBlock(min_.data());
        const QSignalBlocker maxBlock(max_.data());
        min_->clear();
        max_->clear();
        hideKeyboard();
        refreshMarks();
    });
    clearMoney_ = clear;
    layout->addWidget(clear);
    layout->addStretch(1);
    return row;
}

// Makes one chip for each value, in the given order, and files it in `into` under that value,
// which refreshMarks compares with the state: the chip for value 1 has key 1 and calls onTap(1).
// onTap only changes the state. The refresh after it goes over all chips, so a mark that the tap
// took from another chip disappears too.
QWidget *MoreFilterPanel::buildChips(const QList<int> &values, QString (*title)(int),
    QMap<int, QPointer<FilterDatePeriodButton>> &into, std::function<void(int)> onTap)
{
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(wrap, kMoreChipSpacing, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    into.clear();
    for (int value : values) {
        auto *chip = new FilterDatePeriodButton(
            title(value),
            [this, onTap, value] {
                onTap(value);
                refreshMarks();
            },
            false);
        flow->addWidget(chip);
        into.insert(value, chip);
    }
    return wrap;
}

// Copies the state to the widgets, never the other way. Each pointer is tested, because a row may
// be left out and nothing exists before the first build. The amount fields are not written here,
// so a call from their textChanged neither loops nor moves the cursor.
void MoreFilterPanel::refreshMarks()
{
    const MoreFilterChoice &choice = state_.choice;
    for (auto it = typeChips_.cbegin(); it != typeChips_.cend(); ++it) {
        // `types` is a collection and may match several keys; image and source are each compared
        // with one value, so at most one chip of each of those groups is marked.
        if (it.value())
            it.value()->setSelected(choice.types.contains(it.key()));
    }
    for (auto it = imageChips_.cbegin(); it != imageChips_.cend(); ++it) {
        if (it.value())
            it.value()->setSelected(choice.image.value == it.key());
    }
    for (auto it = sourceChips_.cbegin(); it != sourceChips_.cend(); ++it) {
        if (it.value())
            it.value()->setSelected(choice.source.source == it.key());
    }
    if (withoutAssets_)
        withoutAssets_->setSelected(choice.withoutAssets);
    if (subCategories_)
        subCategories_->setSelected(choice.includeSubCategories);
    if (clearMoney_)
        clearMoney_->setVisible(state_.showsClearMoney());
    if (assetsText_)
        assetsText_->setText(state_.assetsName());
    if (tagsText_)
        tagsText_->setText(morePanelTagsText(state_));
}

// Ends typing in the amount fields; scrolling, clearing the amounts and confirming all come
// through here. The panel takes the focus over when a field has it, and the field's outline
// returns to the divider colour.
void MoreFilterPanel::hideKeyboard()
{
    if ((min_ && min_->hasFocus()) || (max_ && max_->hasFocus()))
        setFocus();
    if (min_)
        min_->clearFocus();
    if (max_)
        max_->clearFocus();
}

void MoreFilterPanel::chooseAssets()
{
    // The running selection, shared by two callbacks: one overwrites it on each change in the
    // sheet, the other reads it on Confirm. It starts from the state's accounts, so confirming
    // without a change hands the same ones back, and leaving the sheet without Confirm does not
    // touch the state.
    auto chosen = std::make_shared<QList<Asset>>(
        state_.choice.assets ? state_.choice.assets->assets() : QList<Asset>());
    // A holder that is filled only after show() returns: the Confirm action needs the sheet in
    // order to close it, but must itself be in the arguments before the sheet exists. Both share
    // the holder, so the action sees the later value.
    auto sheet = std::make_shared<QPointer<ChooseAssetSheetWidget>>();
    ChooseAssetArgs args;
    args.title = S::current().export_account();
    args.assetStatus = -1;
    args.multipleSelects = *chosen;
    // Only this multiple selection counts; the callback for a single account given to show() does
    // nothing.
    args.onMultipleSelected = [chosen](const QList<Asset> &selection) { *chosen = selection; };
    // Hands the selection over and then closes the sheet. Panel and sheet are tested separately,
    // since either may be gone by then.
    args.actions = QList<ActionItem> { ActionItem { .onPressed =
                                                        [panel = QPointer(this), chosen, sheet] {
                                                            if (panel)
                                                                panel->assetsChosen(*chosen);
                                                            if (*sheet)
                                                                closeRoute(sheet->data());
                                                        },
        .text = S::current().common_confirm() } };
    *sheet = ChooseAssetSheetWidget::show(
        this, [](const std::optional<Asset> &) {}, session_, args);
}

// Changes the working values and the row's text only; the page gets the accounts with the next
// Confirm.
void MoreFilterPanel::assetsChosen(const QList<Asset> &assets)
{
    state_.setAssets(assets);
    refreshMarks();
}

void MoreFilterPanel::tagsChosen(const QList<Tag> &tags)
{
    state_.setTags(tags);
    refreshMarks();
}

void MoreFilterPanel::onConfirm()
{
    // confirm() may also rewrite minText and maxText, which is why the fields are compared with
    // them afterwards. Typed as 50 and 10, the range is shown as 10 and 50.
    MoreFilterChoice choice = state_.confirm();
    // The fields show what was confirmed (an inverted range comes back in order).
    if (min_ && max_) {
        // Without the blockers setText would fire textChanged and run the setters on the state
        // that was just confirmed.
        const QSignalBlocker minBlock(min_.data());
        const QSignalBlocker maxBlock(max_.data());
        // An equal text is left alone, because setText moves the cursor to the end and clears the
        // undo history.
        if (min_->text() != state_.minText)
            min_->setText(state_.minText);
        if (max_->text() != state_.maxText)
            max_->setText(state_.maxText);
    }
    hideKeyboard();
    refreshMarks();
    // Called last, when the panel already shows the confirmed values.
    if (callback_)
        callback_(choice);
}

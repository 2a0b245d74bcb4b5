/*
 * Edits a repeat task or makes a new one. The presenter's form holds the chosen values, except the
 * remark and the images, which stay in their widgets until saving. A tap on a row opens a sheet or
 * dialog whose callback writes to the form and calls changed(); the watch on the presenter's
 * revision then rebuilds the rows from the form. Saving, switching and deleting are left to the
 * presenter, which closes the page through onClose. A value written without changed() is kept but
 * not redrawn.
 */
#include "gui/cycle/repeat_task_submit_page.h"

#include "base/book/user_session.h"
#include "base/config/server_host_config.h"
#include "base/config/user_api_configs.h"
#include "base/cycle/repeat_task_service.h"
#include "base/cycle/repeat_task_submit_presenter.h"
#include "base/cycle/repeat_task_utils.h"
#include "base/image/file_item.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/texts/record_texts.h"
#include "base/utils/clock.h"
#include "base/utils/text_input_formatter.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/cycle/bill_flag_setting_widget.h"
#include "gui/cycle/bill_money_input_dialog.h"
#include "gui/cycle/repeat_task_repeat_picker.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/compat_time_picker.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/tags/select_tags_list_tile.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace {

// Background of the switch button while the task's status is 0. The alpha byte comes first and is
// full.
constexpr QRgb kSuspendedColor = 0xFFFF9138;

// Keeps a count field to the digits 0 to 9: an edit that would put anything else in is refused.
class DigitsOnlyFormatter final : public TextInputFormatter
{
public:
    // Refuses the whole edit instead of dropping single characters: with "12" in the field,
    // pasting "3a" leaves "12", not "123". The comparison covers just the ASCII digits, so digits
    // of other scripts are refused as well. An empty text passes, which lets the user clear the
    // field.
    TextEditValue formatEditUpdate(
        const TextEditValue &oldValue, const TextEditValue &newValue) const override
    {
        for (QChar c : newValue.text) {
            if (c < u'0' || c > u'9')
                return oldValue;
        }
        return newValue;
    }
};

QString toSelect()
{
    return S::current().common_to_select();
}

// A chooser row: the value, or "Please select" in the hint colour.
ListTileWithLongTrailing *chooserRow(const QString &title, const QString &value,
    std::function<void()> onTap, const QString &subTitle = QString())
{
    LongTrailingArgs args;
    args.onTap = std::move(onTap);
    args.showDivider = true;
    args.subTitle = subTitle;
    args.title = title;
    // An empty value means that nothing has been chosen yet, so callers pass an empty string for a
    // missing rule, book or time and need no case of their own.
    args.trailingText = value.isEmpty() ? toSelect() : value;
    if (value.isEmpty()) {
        TextStyle hint = rowValueStyle();
        hint.color = AppTheme::current().hintColor;
        args.trailingStyle = hint;
    }
    return new ListTileWithLongTrailing(args);
}

// An account row: "Please select" without an account; else the account's name, and for an amount
// other than 0 the signed amount in brackets after it as the language joins them ("Savings
// (+1000.00)", "工资卡（+1000.00）"), in the colour of income for "+", of expense otherwise (the
// name is cut first when the row is narrow).
ListTileWithLongTrailing *accountRow(const QString &title, const std::optional<Asset> &asset,
    double amount, const QString &sign, const QString &money, std::function<void()> onTap)
{
    if (!asset)
        return chooserRow(title, QString(), std::move(onTap));
    LongTrailingArgs args;
    args.onTap = std::move(onTap);
    args.showDivider = true;
    args.title = title;
    args.trailingText = asset->name;
    if (amount != 0) {
        // The name and the bracketed amount are joined first and the name is then cut off again,
        // which keeps the spacing and brackets of the language. "Savings" has 7 characters, so
        // "Savings (+1000.00)" leaves " (+1000.00)" as the suffix. This relies on the joined text
        // beginning with the name.
        args.trailingSuffix = withParentheses(asset->name, sign + money).mid(asset->name.size());
        const int colourType = sign == u"+" ? RepeatTaskForm::kTypeIncome : 0;
        // The style is a function here, so the colour is worked out from the light or dark theme
        // in use when it is called.
        args.trailingSuffixStyle = [colourType] {
            TextStyle style = rowValueStyle();
            style.color = getBillColor(colourType, AppTheme::isDark());
            return style;
        };
    }
    return new ListTileWithLongTrailing(args);
}

} // namespace

RepeatTaskSubmitPage::RepeatTaskSubmitPage(
    const std::optional<RepeatTask> &task, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , presenter_(new RepeatTaskSubmitPresenter(task, session.userId(), session, db, this))
{
    setObjectName(QStringLiteral("RepeatTaskSubmitPage"));
    const S &s = S::current();
    presenter_->onClose = [this] { closePage(); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AppBarOptions bar;
    // Deleting needs a task that exists, so a new one gets no such button.
    if (presenter_->isEdit()) {
        bar.actions = { ListSheetActionButton::create(ActionItem { .borderless = true,
            .onPressed = [this] { startDelete(); },
            .text = s.common_delete() }) };
    }
    bar.withDivider = true;
    bar_ = NXAppBar::build(s.repeattask_list_title(), bar);
    layout->addWidget(bar_);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // rows_ and the later tailRows_ start empty and are filled by rebuildRows(). The remark and
    // the images stand outside both, so typed text, the cursor and picked images survive a
    // rebuild.
    rows_ = new QVBoxLayout;
    rows_->setSpacing(0);
    column->addLayout(rows_);

    OptionEditArgs remarkArgs;
    remarkArgs.hint = s.common_click_to_input();
    remarkArgs.maxLength = RepeatTaskForm::kRemarkMaxLength;
    remarkArgs.text = presenter_->form.remark;
    remark_ = new OptionEditItem(s.bill_remark_title(), remarkArgs);
    column->addWidget(remark_);
    // The tags and the bill mark follow the remark.
    tailRows_ = new QVBoxLayout;
    tailRows_->setSpacing(0);
    column->addLayout(tailRows_);

    QList<FileItemPtr> items;
    // Images the form already knows by key become items marked as done from the start. A form
    // without keys gives an empty list.
    for (const QString &key : presenter_->form.imageKeys.value_or(QStringList())) {
        FileItemPtr item = FileItem::forKey(key);
        item->status = FileItem::Status::Done;
        items << item;
    }
    images_ = new ImagePanelWidget(session_, items, false, nullptr);
    // The panel starts closed, and a tap on the image row opens or closes it. Its images count
    // when saving even while it is hidden.
    images_->hide();
    auto *imageRow = new OptionItem(s.bill_image_title(),
        ImagePanelWidget::buildImageIndicator(images_, false), QString(),
        [this] { images_->setVisible(!images_->isVisible()); });
    column->addWidget(imageRow);
    column->addWidget(images_);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 24, 12, 24);
    buttons->setSpacing(12);
    // A new task has nothing to suspend, so switch_ stays null and later code checks for that. The
    // button's text is empty here, because rebuildRows() sets it from the task's status.
    if (presenter_->isEdit()) {
        switch_ = new ProcessButton(QString(), [this] { startToggle(); }, { .fullWidth = false });
        buttons->addWidget(switch_);
    }
    save_ = new ProcessButton(s.common_save(), [this] {
        // The images are copied into the form only now, and the remark goes along as an argument,
        // since both live in their widgets while the page is open. Both have to be handed over
        // before or with save(), or the presenter would work with the values from when the page
        // was opened.
        presenter_->form.imageKeys = images_->getImageKeys();
        presenter_->form.imagesPrepared = images_->isImagePrepared();
        presenter_->save(remark_->text());
    });
    buttons->addWidget(save_, 1);
    column->addLayout(buttons);
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

bool RepeatTaskSubmitPage::hasUnsavedWork() const
{
    // Passes the widgets' current remark and images for the same reason as the save button: the
    // form does not have them yet, and a typed remark would otherwise not count as a change.
    return presenter_->hasChanges(
        remark_->text(), images_->getImageKeys(), images_->isImagePrepared());
}

void RepeatTaskSubmitPage::onStart()
{
    // This watch is the one place that calls rebuildRows(); the constructor leaves the row layouts
    // empty.
    presenter_->revision.watch(this, [this](qint64) { rebuildRows(); });
    presenter_->saving.watch(this, [this](bool busy) { save_->setLoading(busy); });
    presenter_->switching.watch(this, [this](bool busy) {
        if (switch_)
            switch_->setLoading(busy);
    });
    // Only an existing task has data to load. The load starts after 250 ms, and the guarded
    // pointer skips it when the page has been closed in the meantime.
    if (presenter_->isEdit()) {
        QPointer<RepeatTaskSubmitPage> self(this);
        Timers::singleShot(250, this, [self] {
            if (self)
                self->presenter_->loadInitData();
        });
    }
}

// Taking the holder out of the layout does not hide it: it remains a child of its parent widget
// and would still be drawn until its deletion, so it is hidden as well. On the first build there
// is no holder yet and nothing happens.
void RepeatTaskSubmitPage::retire(QVBoxLayout *layout, QWidget *holder)
{
    if (!holder)
        return;
    layout->removeWidget(holder); // off the page at once
    holder->hide();
    holder->deleteLater();
}

void RepeatTaskSubmitPage::rebuildRows()
{
    const S &s = S::current();
    const RepeatTaskForm &form = presenter_->form;
    // The rows rebuilt here may be running the handler that changed the form (the bill mark's
    // answer reaches its row first): the old ones leave the layout at once and are deleted once
    // that handler has returned.
    retire(rows_, rowsHolder_);
    rowsHolder_ = new QWidget;
    auto *rows = new QVBoxLayout(rowsHolder_);
    rows->setContentsMargins(0, 12, 0, 0);
    rows->setSpacing(0);

    rows->addWidget(chooserRow(
        s.repeattask_start_date(), form.start, [this] { showStartPicker(false); },
        s.repeattask_start_date_hint()));
    rows->addWidget(chooserRow(s.repeattask_repeat(),
        form.rule ? getRepeatDescription(*form.rule) : QString(), [this] { showRepeatPicker(); }));
    // The note that the end date itself is included appears just for an end by date. A count above
    // 0 rules it out, even if a date is stored too.
    rows->addWidget(chooserRow(
        s.repeattask_end(), getRepeatEnd(form.end), [this] { showEndSheet(); },
        form.end && form.end->count <= 0 && form.end->byDate() ? s.repeattaks_end_by_date_include()
                                                               : QString()));
    rows->addSpacing(12);
    rows->addWidget(chooserRow(s.repeattask_book(), form.book ? form.book->name : QString(),
        [this] { showBookPicker(); }));
    // The row shows the name of the type, and once a category is chosen, a hyphen and its name
    // after it.
    QString typeText = RecordTexts::billTitle(form.billType, nullptr, -1, false);
    if (form.category)
        typeText += u'-' + form.category->name;
    rows->addWidget(
        chooserRow(s.repeattask_type_and_category(), typeText, [this] { showTypePicker(); }));
    rows->addSpacing(12);

    const QPair<double, double> amounts = form.moneyForAsset();
    // The first account is kept in fromAsset for income as well; only its title changes, as the
    // money goes into that account rather than out of it.
    const QString fromTitle = form.billType == RepeatTaskForm::kTypeIncome
        ? s.repeattask_target_account()
        : form.isTransferLike() ? s.repeattask_out_account()
                                : s.repeattask_from_account();
    rows->addWidget(accountRow(fromTitle, form.fromAsset, amounts.first, form.fromSign(),
        form.showMoney(amounts.first), [this] { showAssetPicker(false); }));
    // A bill that is like a transfer has a second account, which always receives: its sign is
    // fixed to "+", and its amount is the second of the pair, which can differ from the first.
    if (form.isTransferLike()) {
        rows->addWidget(accountRow(s.repeattask_in_account(), form.targetAsset, amounts.second,
            QStringLiteral("+"), form.showMoney(amounts.second),
            [this] { showAssetPicker(true); }));
    }
    rows->addWidget(chooserRow(
        s.repeattask_money(), form.showMoney(form.total), [this] { showMoneyDialog(); }));
    const QString hint = form.moneyHint();
    if (!hint.isEmpty()) {
        QString text = hint;
        // The currency note goes on a line of its own below the money hint. It depends on that
        // hint: when the hint is empty, no label is made at all.
        const QString currencyHint = form.multipleCurrencyHint(UserApiConfigs::getBaseCurrency());
        if (!currencyHint.isEmpty())
            text += u'\n' + currencyHint;
        auto *label = new ThemedLabel(text, [] { return AppTheme::current().bodySmall; });
        label->setAlignment(Qt::AlignRight);
        label->setWordWrap(true);
        label->setContentsMargins(16, 4, 16, 4);
        rows->addWidget(label);
    }
    rows->addSpacing(12);
    // The setting only decides whether the row is shown; the time in the form is left as it is
    // when the row is missing.
    if (UserApiConfigs::isBillTimeOpen()) {
        rows->addWidget(chooserRow(s.bill_time(), form.time, [this] { showTimePicker(); }));
    }
    rows_->addWidget(rowsHolder_);

    // The tail has its own holder because the remark sits between the two groups of rows. It is
    // retired in the same way, since the bill mark's handler may still be running.
    retire(tailRows_, tailHolder_);
    tailHolder_ = new QWidget;
    rows = new QVBoxLayout(tailHolder_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (UserApiConfigs::isTagEnabled()) {
        // The row redraws its own chips; the form only takes the list (a redraw of the rows
        // would cut the row off the selector that is still open).
        rows->addWidget(new SelectTagsListTile(
            { .db = db_,
                .onChanged = [this](const QList<Tag> &tags) { presenter_->form.tags = tags; },
                .showArrow = true,
                .showDivider = true,
                .tags = form.tags },
            session_));
    }
    if (UserApiConfigs::isBillFlagOpen()) {
        rows->addWidget(new BillFlagSettingWidget(
            form.billFlag, form.billType,
            [this](bool on, qint64 flags) {
                // Switched off, the mark is stored as 0, whatever flags the row passes along.
                presenter_->form.billFlag = on ? int(flags) : 0;
                presenter_->changed();
            },
            session_.userId()));
    }
    tailRows_->addWidget(tailHolder_);

    if (switch_) {
        // Status 0 means suspended: the button then shows the state on its own background colour.
        // In other states it offers to suspend, and the invalid colour clears the one set before.
        const bool suspended = presenter_->status() == 0;
        switch_->setText(suspended ? s.status_suspend() : s.repeattask_suspend());
        switch_->setBgColor(suspended ? QColor::fromRgba(kSuspendedColor) : QColor());
    }
}

// Serves both dates: with forEnd the end date, which the end sheet asks for, otherwise the start
// date with the quick row on top.
void RepeatTaskSubmitPage::showStartPicker(bool forEnd)
{
    const RepeatTaskForm &form = presenter_->form;
    const QDate today = Clock::now().date();
    const std::optional<QDate> current
        = repeatrule::parseDate(forEnd ? (form.end ? form.end->date : QString()) : form.start);
    DatePickerWidget::Options options;
    // The picker opens at the stored date unless that is missing, unreadable or already past; then
    // it opens at today, the earliest day on offer. A start of yesterday opens at today, one of
    // next week at next week.
    options.initial = QDateTime(current && *current >= today ? *current : today, QTime(0, 0));
    options.earliest = QDateTime(today, QTime(0, 0));
    options.latest = QDate(today.year() + 100, 1, 1);
    options.quickRow = !forEnd;
    // The callbacks are made before the picker exists, as its constructor takes them, so they
    // share a slot that is filled afterwards. The QPointer in the slot turns null when the picker
    // is deleted, and the check before closeRoute() then skips the close. The other sheets on this
    // page use the same arrangement.
    auto holder = std::make_shared<QPointer<DatePickerWidget>>();
    auto *picker = new DatePickerWidget(
        options,
        [this, holder, forEnd](const QDateTime &picked) {
            if (*holder)
                closeRoute(*holder);
            const QString day = repeatrule::formatDate(picked.date());
            if (forEnd)
                presenter_->form.setEndDate(day);
            else
                presenter_->form.start = day;
            presenter_->changed();
        },
        [holder] {
            if (*holder)
                closeRoute(*holder);
        });
    *holder = picker;
    showSheet(this, picker);
}

void RepeatTaskSubmitPage::showRepeatPicker()
{
    showSheet(this,
        new RepeatTaskRepeatPicker(presenter_->form.rule,
            [this](const QString &type, const std::optional<QStringList> &values) {
                // A rule without values, as a kind with nothing to choose may give, is stored with
                // an empty list. The picker closes itself before it calls back, so no slot for the
                // sheet is needed here.
                presenter_->form.rule = RepeatConfig { type, values.value_or(QStringList()) };
                presenter_->changed();
            }));
}

void RepeatTaskSubmitPage::showEndSheet()
{
    const S &s = S::current();
    SimpleOptionListArgs args;
    args.title = s.repeattask_end();
    args.iconUrls = { ServerHostConfig::getResUrl(QStringLiteral("repeattask_end_less.svg")),
        ServerHostConfig::getResUrl(QStringLiteral("repeattask_end_date.svg")),
        ServerHostConfig::getResUrl(QStringLiteral("repeattask_end_count2.svg")) };
    // The three pictures come from one server and fail together.
    args.leaveOutFailedIcons = true;
    auto holder = std::make_shared<QPointer<SimpleOptionListSheet>>();
    // The index follows the order of the titles and the pictures: 0 never, 1 by date, 2 by count.
    // All three places have to change together.
    args.onSelected = [this, holder](int index, const QString &) {
        if (*holder)
            closeRoute(*holder);
        // "Never" takes effect at once by removing the end. The other two only open a further
        // picker, so the end set before stays until that one is confirmed.
        if (index == 0) {
            presenter_->form.end.reset();
            presenter_->changed();
        } else if (index == 1) {
            showStartPicker(true);
        } else {
            showEndCountDialog();
        }
    };
    auto *sheet = new SimpleOptionListSheet(
        { s.repeattask_end_never(), s.repeattask_end_by_date(), s.repeattask_end_by_count() },
        args);
    *holder = sheet;
    showSheet(this, sheet);
}

void RepeatTaskSubmitPage::showEndCountDialog()
{
    TextFieldDialogArgs args;
    args.barrierDismissible = true;
    args.inputFormatters = { std::make_shared<const DigitsOnlyFormatter>() };
    args.keyboardType = KeyboardType::Number;
    args.title = S::current().repeattask_end_by_count();
    // A refused count keeps the dialog with what was typed.
    args.acceptText = [this](const QString &text) {
        // The formatter lets an empty field through, so the form still has to judge the text. Rows
        // are rebuilt only for a count it accepts.
        if (!presenter_->form.setEndCountText(text)) {
            toast(S::current().repeattask_no_end_count());
            return false;
        }
        presenter_->changed();
        return true;
    };
    showTextFieldAlertDialog(this, args);
}

void RepeatTaskSubmitPage::showBookPicker()
{
    ChooseBookArgs args;
    args.title = S::current().title_choose_book();
    args.preselectId = presenter_->form.book ? presenter_->form.book->bookId : -2;
    auto holder = std::make_shared<QPointer<ChooseBookSheet>>();
    args.onChoose = [this, holder](const Book &book) {
        if (*holder)
            closeRoute(*holder);
        presenter_->form.book = book;
        presenter_->changed();
    };
    auto *sheet = new ChooseBookSheet(args, session_, db_);
    *holder = sheet;
    showSheet(this, sheet);
}

void RepeatTaskSubmitPage::showTypePicker()
{
    const S &s = S::current();
    // The category sheet that follows looks up categories by the book's id, so a book has to be
    // chosen before the type.
    if (!presenter_->form.book) {
        toast(s.repeattask_book_first());
        return;
    }
    // Gives the bill type for each position in the list of names below, which is not in numeric
    // order: the third entry, index 2, is type 5, and the fourth, index 3, is type 2. Being
    // static, the list can be read by the callback after this method has returned.
    static const QList<int> types { 0, 1, 5, 2, 3 };
    SimpleOptionListArgs args;
    args.title = s.str_type();
    auto holder = std::make_shared<QPointer<SimpleOptionListSheet>>();
    args.onSelected = [this, holder](int index, const QString &) {
        if (*holder)
            closeRoute(*holder);
        // The type is stored and shown before the category is asked for, so it stays chosen when
        // the category sheet is closed without a choice. Transfers and credit card repayments skip
        // that second sheet.
        presenter_->form.setBillType(types.value(index));
        presenter_->changed();
        if (!presenter_->form.isTransferLike())
            showCategoryPicker();
    };
    auto *sheet = new SimpleOptionListSheet(
        { s.spend(), s.income(), s.baoxiao(), s.tranfser(), s.credit_huankuan() }, args);
    *holder = sheet;
    showSheet(this, sheet);
}

void RepeatTaskSubmitPage::showCategoryPicker()
{
    const RepeatTaskForm &form = presenter_->form;
    auto holder = std::make_shared<QPointer<ChooseCategorySheetWidget>>();
    auto *sheet = new ChooseCategorySheetWidget(
        S::current().choose_category(),
        { .bookId = form.book ? form.book->bookId : -1, .mode = 2, .type = form.categoryKind() },
        [this, holder](const Category &category, const std::optional<Book> &) {
            if (*holder)
                closeRoute(*holder);
            presenter_->form.category = category;
            presenter_->changed();
        },
        session_, db_, session_.userId());
    *holder = sheet;
    showSheet(this, sheet);
}

void RepeatTaskSubmitPage::showAssetPicker(bool targetRow)
{
    const S &s = S::current();
    const RepeatTaskForm &form = presenter_->form;
    ChooseAssetArgs args;
    // A transfer needs an account on both sides, so "no account" is offered for the other types
    // only.
    args.canChooseNull = !form.isTransferLike();
    args.title = form.isTransferLike()
        ? (targetRow ? s.repeattask_in_account() : s.repeattask_out_account())
        : s.repeattask_from_account();
    auto holder = std::make_shared<QPointer<ChooseAssetSheetWidget>>();
    auto *sheet = new ChooseAssetSheetWidget(
        [this, holder, targetRow](const std::optional<Asset> &asset) {
            if (*holder)
                closeRoute(*holder);
            // The form decides whether the account fits, and refuses for example the same one on
            // both sides. By then the sheet is closed; the toast tells why, and without changed()
            // the rows stay as they are.
            if (!presenter_->form.chooseAsset(targetRow, asset)) {
                toast(S::current().repeattask_account_error_same());
                return;
            }
            presenter_->changed();
        },
        session_, args, db_, session_.userId(), nullptr);
    *holder = sheet;
    showSheet(this, sheet);
}

void RepeatTaskSubmitPage::showMoneyDialog()
{
    const RepeatTaskForm &form = presenter_->form;
    BillMoneyInputDialog::show(
        this, form.billType, { form.total, form.fee }, [this](QPair<double, double> value) {
            // Total and fee are both stored before the single changed(), so the rows are never
            // rebuilt from a new total with an old fee.
            presenter_->form.total = value.first;
            presenter_->form.fee = value.second;
            presenter_->changed();
        });
}

void RepeatTaskSubmitPage::showTimePicker()
{
    // A stored time such as "08:30" gives the parts 8 and 30. Text that does not split into
    // exactly two parts leaves the picker at the current time.
    const QStringList parts = presenter_->form.time.split(u':');
    QDateTime initial = Clock::now();
    if (parts.size() == 2)
        initial.setTime(QTime(parts[0].toInt(), parts[1].toInt()));
    // Shared by the picker, which updates it, and by apply, which reads it after this method has
    // returned. It starts at the time first shown, so confirming without a change stores just
    // that.
    auto picked = std::make_shared<QDateTime>(initial);
    auto *sheet = new QWidget;
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(12, 12, 12, 12);
    QPointer<QWidget> guard(sheet);
    const auto apply = [this, picked, guard] {
        // The numbers are put together without leading zeros, so five past eight is "8:5" until
        // normaliseTime() has brought it into the form's format.
        presenter_->form.time = RepeatTaskForm::normaliseTime(QString::number(picked->time().hour())
            + u':' + QString::number(picked->time().minute()));
        presenter_->changed();
        if (guard)
            closeRoute(guard);
    };
    // The picker and the button share the same apply, so a confirmation from either stores the
    // time and closes the sheet.
    column->addWidget(new CompatTimePicker(
        initial, [picked](const QDateTime &time) { *picked = time; }, apply));
    column->addWidget(new NXSecondaryButton(S::current().common_confirm(), apply));
    showSheet(this, sheet);
}

void RepeatTaskSubmitPage::startToggle()
{
    // A task that has not been saved yet has no status to switch.
    if (!presenter_->task())
        return;
    // The service decides from the task whether to ask first. Without a question the switch starts
    // at once; otherwise it waits for the dialog's answer, and a refusal changes nothing.
    if (!RepeatTaskService::toggleNeedsConfirm(*presenter_->task())) {
        presenter_->toggle();
        return;
    }
    const S &s = S::current();
    whenDone(showDialogReact(this, s.common_tips(), s.repeattask_suspend_confirm()), this,
        [this](bool confirmed) {
            if (confirmed)
                presenter_->toggle();
        });
}

void RepeatTaskSubmitPage::startDelete()
{
    const S &s = S::current();
    ShowDialogArgs args;
    args.themeColor = AppTheme::current().colorScheme.error;
    whenDone(showDialogReact(this, s.common_tips(), s.repeattask_delete_confirm(), args), this,
        [this](bool confirmed) {
            if (!confirmed)
                return;
            // The dialog stays up while the presenter deletes, and the callback holds its own copy
            // of the handle to close it afterwards. The lambda is mutable because closing changes
            // that copy.
            LoadingDialogHandle loading = showLoadingDialog(this, {}, false);
            presenter_->remove([loading]() mutable { loading.close(); });
        });
}

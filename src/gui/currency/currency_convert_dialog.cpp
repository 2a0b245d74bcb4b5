/*
 * Shows a currency conversion as rows of inputs and keeps them in step with a presenter that does
 * the calculating. What the user types goes to the presenter through `textEdited`; the presenter's
 * texts, symbols and load state come back through the watchers set in `onStart`, and `bindText`
 * writes them into the fields. Writing by code does not emit `textEdited`, which keeps this circle
 * from feeding itself. The constructor builds the widgets, `onStart` connects the watchers and
 * only then starts the presenter. On confirmation the presenter either refuses, leaving the dialog
 * open, or yields the values handed to the callback.
 */
#include "gui/currency/currency_convert_dialog.h"

#include "base/book/user_session.h"
#include "base/currency/currency_convert_presenter.h"
#include "base/intl/s.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/text_input_formatter.h"
#include "base/utils/when_done.h"
#include "gui/currency/currency_choose_widget.h"
#include "gui/currency/selected_currency_list_sheet.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Shared by the label column and by `twoLines`, so the target's hint is cut to the width it really
// has.
constexpr int kLabelWidth = 132;

// The control beside the rate: the refresh icon, or a spinner while rows load. It reacts to taps
// in both states (a second tap converts again).
class RateRefreshButton : public QAbstractButton
{
public:
    explicit RateRefreshButton(QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , spin_(new QTimer(this))
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(72, 40);
        spin_->setInterval(80);
        connect(spin_, &QTimer::timeout, this, [this] {
            // Twelve phases of 80 ms each: the spinner repeats every 960 ms.
            phase_ = (phase_ + 1) % 12;
            update();
        });
    }
    void setLoading(bool loading)
    {
        loading_ = loading;
        // The timer runs only while loading, so an idle button causes no repaints.
        if (loading)
            spin_->start();
        else
            spin_->stop();
        update();
    }
    bool isLoading() const { return loading_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 22 px square in the middle of the button: at 72 by 40 it starts at (25, 9). The
        // spinner is drawn 2 px smaller on each side.
        const QRectF icon(width() / 2.0 - 11, height() / 2.0 - 11, 22, 22);
        const QColor color = AppTheme::current().colorScheme.secondary;
        if (loading_)
            ActivityIndicator::paintSpinner(&p, icon.adjusted(2, 2, -2, -2), color, phase_);
        else
            Icons::paint(&p, icon, Icons::kRefresh, color);
    }

private:
    QTimer *spin_;
    bool loading_ = false;
    int phase_ = 0;
};

TextStyle labelStyle()
{
    return AppTheme::current().bodyMedium;
}

// `text` in at most two lines of `width` in `font`, the second one cut with an ellipsis.
QString twoLines(const QString &text, const QFont &font, int width)
{
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(text) <= width)
        return text;
    // The longest start that fits on the first line, broken at a space when there is one.
    int cut = 0;
    // Measures growing prefixes and stops at the first that is too wide, so `cut` is the number of
    // characters that fit.
    for (int i = 1; i <= text.size(); ++i) {
        if (fm.horizontalAdvance(text.left(i)) > width)
            break;
        cut = i;
    }
    // Looks one character past the cut, so a space right after the last fitting word counts as a
    // break. With "Base currency" and room for just "Base", `cut` is 4, the space is found at 4
    // and the word stays whole. Without a space, or with one only at the start, the text is split
    // inside the word.
    const int space = int(text.left(cut + 1).lastIndexOf(QLatin1Char(' ')));
    if (space > 0)
        cut = space;
    // Trimming drops the space at the break from both lines; only the second line can end in an
    // ellipsis, since the first is known to fit.
    return text.left(cut).trimmed() + QLatin1Char('\n')
        + fm.elidedText(text.mid(cut).trimmed(), Qt::ElideRight, width);
}

} // namespace

// The presenter is a child of the dialog and takes over the asset and the values; `session` is
// kept by reference and must outlive the dialog. The texts stay empty here and are set by
// `retranslate`.
CurrencyConvertDialog::CurrencyConvertDialog(int billType, std::optional<Asset> asset,
    CurrencyValues values, OnConverted onConverted, UserSession &session, Database *db,
    QWidget *parent)
    : BasePage(parent)
    , presenter_(new CurrencyConvertPresenter(
          billType, std::move(asset), std::move(values), session, db, QString(), this))
    , onConverted_(std::move(onConverted))
    , session_(session)
    , db_(db)
{
    title_ = new ThemedLabel(QString(), [] {
        TextStyle style = AppTheme::current().titleLarge;
        style.weight = QFont::Bold;
        return style;
    });
    title_->setAlignment(Qt::AlignCenter);
    tips_ = new ThemedLabel(QString(), [] { return AppTheme::current().bodySmall; });
    tips_->setAlignment(Qt::AlignCenter);
    tips_->setWordWrap(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(0);
    column->addWidget(title_);
    column->addSpacing(6);
    column->addWidget(tips_);
    column->addSpacing(12);

    // The presenter already knows the bill here: which rows exist and which fields can be edited
    // is decided once, in this constructor. Only the texts, symbols and load state are followed
    // later.
    const CurrencyConvertPresenter &p = *presenter_;
    srcTitle_ = new ThemedLabel(QString(), labelStyle);
    src_ = buildInput(2, 12, p.srcEditable());
    srcChip_ = new CurrencyChooseWidget(
        p.srcSymbol.get(), [this] { chooseSrcSymbol(); }, p.canChangeSrcSymbol());
    column->addWidget(buildDivider());
    column->addWidget(buildRow(srcTitle_, src_, srcChip_));

    // Without a fee row `feeTitle_`, `fee_` and `feeChip_` stay null, so code that goes over the
    // inputs or updates the titles has to test them.
    if (p.showFeeRow()) {
        feeTitle_ = new ThemedLabel(QString(), labelStyle);
        fee_ = buildInput(2, 12, p.feeEditable());
        // The fee is in the source currency: its chip shows the source's symbol, follows it in
        // `onStart` and cannot be tapped.
        feeChip_ = new CurrencyChooseWidget(p.srcSymbol.get(), {}, false);
        column->addWidget(buildDivider());
        column->addWidget(buildRow(feeTitle_, fee_, feeChip_));
    }

    rateTitle_ = new ThemedLabel(QString(), labelStyle);
    // A rate takes up to 8 decimals and 20 characters, where the amounts take 2 and 12.
    rate_ = buildInput(8, 20, true);
    refreshRate_ = new RateRefreshButton;
    connect(refreshRate_, &QAbstractButton::clicked, this, [this] { presenter_->autoConvert(); });
    column->addWidget(buildDivider());
    column->addWidget(buildRow(rateTitle_, rate_, refreshRate_));

    targetTitle_ = new ThemedLabel(QString(), labelStyle);
    targetHint_ = new ThemedLabel(QString(), [] { return AppTheme::current().bodySmall; });
    // The hint sits under the title within the label column, so it takes no width from the input.
    auto *targetLabels = new QWidget;
    auto *targetLines = new QVBoxLayout(targetLabels);
    targetLines->setContentsMargins(0, 0, 0, 0);
    targetLines->setSpacing(2);
    targetLines->addWidget(targetTitle_);
    targetLines->addWidget(targetHint_);
    target_ = buildInput(2, 12, true);
    targetChip_ = new CurrencyChooseWidget(p.targetSymbol.get(), {}, false);
    column->addWidget(buildDivider());
    column->addWidget(buildRow(targetLabels, target_, targetChip_));
    column->addWidget(buildDivider());

    formula_ = new ThemedLabel(QString(), [] { return AppTheme::current().bodySmall; });
    formula_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formula_->setMinimumHeight(24);
    column->addWidget(formula_);
    column->addSpacing(16);

    cancel_ = NXDialogReact::buildCancelButton();
    confirm_ = new DialogButton(QString(), QColor(), Qt::white, [this] { onConfirm(); });
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(confirm_, 1);
    column->addLayout(buttons);

    // `textEdited` fires for the user's changes only. With `textChanged`, each text set by
    // `bindText` would return to the presenter as if it had been typed.
    connect(src_, &QLineEdit::textEdited, this,
        [this](const QString &text) { presenter_->onSrcValueChanged(text); });
    if (fee_)
        connect(fee_, &QLineEdit::textEdited, this,
            [this](const QString &text) { presenter_->onFeeValueChanged(text); });
    connect(rate_, &QLineEdit::textEdited, this,
        [this](const QString &text) { presenter_->onPriceValueChanged(text); });
    connect(target_, &QLineEdit::textEdited, this,
        [this](const QString &text) { presenter_->onTargetValueChange(text); });
}

void CurrencyConvertDialog::show(QWidget *context, int billType, std::optional<Asset> asset,
    CurrencyValues values, OnConverted onConverted, UserSession &session, Database *db)
{
    // Without a context the root window is used; with neither, nothing opens and `onConverted` is
    // not called.
    QWidget *from = context ? context : Navigator::root();
    if (!from)
        return;
    auto *dialog = new CurrencyConvertDialog(
        billType, std::move(asset), std::move(values), std::move(onConverted), session, db);
    // The route's own result is ignored, because the values reach the caller through
    // `onConverted`.
    whenDone(showSheet(from, dialog, { .barrierDismissible = false, .showAsDialog = true }), from,
        [](const QVariant &) {});
}

QLineEdit *CurrencyConvertDialog::buildInput(int decimals, int maxLength, bool enabled)
{
    // Created without a parent; the layout in `buildRow` gives it one.
    auto *input = new QLineEdit;
    input->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    input->setPlaceholderText(NXMoneyFormatter::getEmptyMoneyHint());
    // The validator belongs to the input and applies the money format while the user types.
    // `bindText` looks it up again by its type.
    input->setValidator(new TextFormatterValidator(
        NXMoneyFormatter::getInputFormatterForMoney(decimals, maxLength), input));
    input->setEnabled(enabled);
    input->setMinimumWidth(96);
    return input;
}

QWidget *CurrencyConvertDialog::buildRow(QWidget *label, QLineEdit *input, QWidget *trailing)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    line->setSpacing(8);
    // A fixed label column and a fixed 72 px end column leave each row the same middle part, so
    // the inputs line up whatever the trailing control is. The refresh button is itself 72 px wide
    // and fills its column.
    label->setFixedWidth(kLabelWidth);
    line->addWidget(label);
    line->addWidget(input, 1);
    auto *end = new QWidget;
    end->setFixedWidth(72);
    auto *endLine = new QHBoxLayout(end);
    endLine->setContentsMargins(0, 0, 0, 0);
    endLine->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(end);
    row->setMinimumHeight(52);
    return row;
}

void CurrencyConvertDialog::bindText(QLineEdit *input, const QString &text)
{
    // Accepts null for the missing fee field. Equal text is skipped because `setText` moves the
    // cursor to the end: when the presenter returns what was just typed, an edit in the middle of
    // a number would lose its place.
    if (!input || input->text() == text)
        return;
    // Tell the field's formatters the text set here, so the next edit starts from it.
    if (auto *validator = dynamic_cast<const TextFormatterValidator *>(input->validator()))
        const_cast<TextFormatterValidator *>(validator)->setCurrentText(text);
    input->setText(text);
}

void CurrencyConvertDialog::onStart()
{
    // Each watcher is tied to the dialog. All are set before the presenter starts, so the results
    // of its first conversion find their fields.
    CurrencyConvertPresenter *p = presenter_;
    p->srcText.watch(this, [this](const QString &text) { bindText(src_, text); });
    p->feeText.watch(this, [this](const QString &text) { bindText(fee_, text); });
    p->rateText.watch(this, [this](const QString &text) { bindText(rate_, text); });
    p->targetText.watch(this, [this](const QString &text) { bindText(target_, text); });
    p->formula.watch(this, [this](const QString &text) { formula_->setText(text); });
    // The cast holds because the constructor stores only a `RateRefreshButton` in this member; the
    // header cannot name that type, as it is local to this source.
    p->loadState().watch(this, [this](const LoadState &state) {
        static_cast<RateRefreshButton *>(refreshRate_)->setLoading(state.isLoading());
    });
    // The fee chip shows the same symbol as the source and has to change with it.
    p->srcSymbol.watch(this, [this](const QString &code) {
        srcChip_->setCode(code);
        if (feeChip_)
            feeChip_->setCode(code);
        // Whether the target is the base currency or the account's deduction turns on the
        // source too: the target's code may stay while its title and hint change.
        retranslate();
    });
    p->targetSymbol.watch(this, [this](const QString &code) {
        targetChip_->setCode(code);
        retranslate(); // the target's title and hint follow it
    });
    // After the first frame.
    QTimer::singleShot(0, this, [this] { presenter_->start(); });
}

void CurrencyConvertDialog::retranslate()
{
    // Runs on a change of either symbol as well as of the language, so it must stay repeatable: it
    // only sets texts and visibility from the current state.
    const S &s = S::current();
    title_->setText(s.currency_convert_title());
    tips_->setText(s.currency_convert_tips());
    srcTitle_->setText(s.amount());
    if (feeTitle_)
        feeTitle_->setText(presenter_->feeOrCouponTitle());
    rateTitle_->setText(s.currency_price());
    targetTitle_->setText(presenter_->targetTitle());
    const QString hint = presenter_->targetHint();
    // The label may show a shortened hint, so the tooltip carries the whole text.
    targetHint_->setText(twoLines(hint, targetHint_->font(), kLabelWidth));
    targetHint_->setToolTip(hint);
    // An empty hint is hidden, so that it leaves no blank line under the title.
    targetHint_->setVisible(!hint.isEmpty());
    cancel_->setText(s.common_cancel());
    confirm_->setText(s.common_confirm());
}

void CurrencyConvertDialog::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    QFont font = theme.bodyLarge.font();
    font.setPixelSize(17);
    font.setWeight(QFont::Medium);
    // The list contains a null entry when the bill has no fee row.
    for (QLineEdit *input : { src_, fee_, rate_, target_ }) {
        if (!input)
            continue;
        // The style sheet below sets one colour for every state, so the disabled look has to be
        // chosen here. The enabled state is set in `buildInput` and not changed afterwards by the
        // dialog.
        const QColor color = input->isEnabled() ? theme.textMain : theme.disabledColor;
        input->setFont(font);
        // Repeats the font set just above, 17 px at weight 500, so both have to be changed
        // together.
        input->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; "
                                            "padding: 6px 0; font-family: \"%1\"; font-size: 17px; "
                                            "font-weight: 500; color: %2; }")
                                 .arg(font.family(), color.name(QColor::HexArgb)));
    }
}

void CurrencyConvertDialog::chooseSrcSymbol()
{
    // No field keeps the focus while the list of currencies is open.
    for (QLineEdit *input : { src_, fee_, rate_, target_ }) {
        if (input)
            input->clearFocus();
    }
    // The callback is made before the sheet it has to close, so it holds this shared slot, which
    // is filled once the sheet exists. The `QPointer` inside turns null if the sheet has already
    // gone.
    auto sheetRef = std::make_shared<QPointer<QWidget>>();
    QPointer<CurrencyConvertDialog> self(this);
    auto *sheet = new SelectedCurrencyListSheet(
        S::current().currency_manage_title(),
        [self, sheetRef](const Currency &currency) {
            // The sheet closes before the new symbol sets off any conversion.
            if (*sheetRef)
                closeRoute(*sheetRef);
            // The dialog may have been destroyed while the sheet was open; the choice is then
            // dropped.
            if (self)
                self->presenter_->chooseSrcSymbol(currency.symbol);
        },
        session_, db_);
    *sheetRef = sheet;
    whenDone(showSheet(this, sheet), this, [](const QVariant &) {});
}

void CurrencyConvertDialog::keyPressEvent(QKeyEvent *event)
{
    // A held Enter that opened the dialog from the editor's keypad confirms nothing.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !event->isAutoRepeat();
    // Tested before the confirming branch, or Return on a focused Cancel would confirm. The Enter
    // key of the number pad carries `KeypadModifier`, which is masked out so that it works like
    // Return; with Ctrl, Shift or Alt held, Enter goes on to the base class.
    if (event->key() == Qt::Key_Escape
        || (enter && cancel_->hasFocus() && !(event->modifiers() & ~Qt::KeypadModifier))) {
        event->accept();
        // Goes through the button, so Escape and a tap on Cancel take the same path.
        cancel_->click();
        return;
    }
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        onConfirm();
        return;
    }
    BasePage::keyPressEvent(event);
}

void CurrencyConvertDialog::onConfirm()
{
    // An empty result means the presenter refused the values.
    const std::optional<CurrencyValues> result = presenter_->confirm();
    if (!result)
        return; // the presenter told the user why; the dialog stays open
    // As every dialog button does: the dialog closes first, then the caller hears.
    const OnConverted callback = onConverted_;
    // The result and the callback are both locals by now, so nothing below reads a member of a
    // dialog that may already be going away.
    closePage();
    // The callback may be empty; the dialog then just closes.
    if (callback)
        callback(*result);
}

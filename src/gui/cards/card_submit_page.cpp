/*
 * The form for adding a card or editing an existing one. The widgets hold the typed values and
 * type_ holds the chosen type; typedForm gathers both for the presenter, which does the checking
 * and saving. Choosing a type formats the number again and changes the labels that depend on it.
 * Saving answers in two steps: field errors come back at once from the save call, while the
 * outcome arrives later through onSubmitFinished, which closes the page on success.
 */
#include "gui/cards/card_submit_page.h"

#include "base/cards/card_number_format.h"
#include "base/intl/s.h"
#include "base/texts/record_texts.h"
#include "base/utils/responsive.h"
#include "base/utils/when_done.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/fitting_scroll_area.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/tappable.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The type row: the card colour with rounded top corners.
class CardTypeRow : public Tappable<QWidget>
{
public:
    using Tappable<QWidget>::Tappable;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The winding rule fills the union of both shapes; the default odd-even rule would leave
        // their overlap empty. In a row 52 high the plain rectangle covers the lower 26, which
        // squares off the bottom corners.
        path.setFillRule(Qt::WindingFill);
        const QRectF r(rect());
        path.addRoundedRect(r, 8, 8);
        path.addRect(r.adjusted(0, r.height() / 2, 0, 0));
        p.fillPath(path, AppTheme::current().cardColor);
    }
};

QLabel *errorLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    // A hidden label takes no room in the layout, so the form has no gaps while there are no
    // errors.
    label->setVisible(false);
    return label;
}

} // namespace

// The card is moved into the presenter, so the body reads it back from there and not from
// initCard. Most labels and fields are made without a parent and get one when they are added to a
// layout.
CardSubmitPage::CardSubmitPage(std::optional<Card> initCard, UserSession &session, Database *db,
    bool asDialog, QWidget *parent)
    : BasePage(parent)
    , presenter_(new SubmitCardPresenter(db, session, std::move(initCard), this))
    , bar_(NXAppBar::build(
          QString(), { .centerTitle = true, .closeIcon = asDialog ? Icons::kClose : QString() }))
    , typeRow_(new CardTypeRow([this] { showTypeList(); }))
    , typeLabel_(new QLabel(typeRow_))
    , typeValue_(new QLabel(typeRow_))
    , nameLabel_(new QLabel)
    , name_(buildPlainInputField())
    , nameHint_(new QLabel)
    , nameError_(errorLabel(nullptr))
    , cardNoLabel_(new QLabel)
    , cardNo_(buildPlainInputField())
    , cardNoError_(errorLabel(nullptr))
    , holderLabel_(new QLabel)
    , holder_(buildPlainInputField())
    , holderError_(errorLabel(nullptr))
    , remarkLabel_(new QLabel)
    , remark_(buildPlainInputField())
    , remarkError_(errorLabel(nullptr))
    , save_(new ProcessButton(QString(), [this] { onSave(); }))
{
    // Must come before refreshCardNo below, which formats the number by type_.
    if (presenter_->isEdit())
        type_ = presenter_->initCard()->type;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    // As a dialog the editor is as high as its form while the window allows.
    auto *scroll = new FittingScrollArea(this);
    auto *form = new QWidget;
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(12, 12, 12, 12);
    formLayout->setSpacing(0);

    typeRow_->setCursor(Qt::PointingHandCursor);
    typeRow_->setMinimumHeight(52);
    auto *typeLayout = new QHBoxLayout(typeRow_);
    typeLayout->setContentsMargins(16, 0, 12, 0);
    typeLayout->addWidget(typeLabel_);
    typeLayout->addStretch(1);
    typeLayout->addWidget(typeValue_);
    typeLayout->addWidget(new ArrowIndicatorRightWidget(16, QColor(), typeRow_));
    formLayout->addWidget(typeRow_);
    formLayout->addWidget(buildDivider());

    auto *fields = new QWidget(form);
    fields->setAutoFillBackground(true);
    auto *fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(16, 8, 16, 12);
    fieldsLayout->setSpacing(2);
    // Adds a field as label, input and error line, so an error appears right below the input it
    // belongs to.
    const auto addField = [fieldsLayout](QLabel *label, DecoratedLineEdit *field, QLabel *error) {
        fieldsLayout->addSpacing(10);
        fieldsLayout->addWidget(label);
        fieldsLayout->addWidget(field);
        fieldsLayout->addWidget(error);
    };
    addField(nameLabel_, name_, nameError_);
    fieldsLayout->addWidget(nameHint_);
    addField(cardNoLabel_, cardNo_, cardNoError_);
    addField(holderLabel_, holder_, holderError_);
    addField(remarkLabel_, remark_, remarkError_);
    formLayout->addWidget(fields);
    formLayout->addSpacing(24);
    formLayout->addWidget(save_);
    formLayout->addSpacing(32);
    formLayout->addStretch(1);
    scroll->setWidget(form);
    layout->addWidget(scroll, 1);

    // The number's limit is missing here because it depends on the type; refreshCardNo sets it.
    name_->setMaxLength(SubmitCardPresenter::kNameLimit);
    holder_->setMaxLength(SubmitCardPresenter::kHolderLimit);
    remark_->setMaxLength(SubmitCardPresenter::kRemarkLimit);
    // textEdited is sent for user input only, so the setText calls in the handler do not trigger
    // it again.
    connect(cardNo_, &QLineEdit::textEdited, this, &CardSubmitPage::onCardNoEdited);
    // Return moves on from field to field and saves in the last one.
    connect(name_, &QLineEdit::returnPressed, cardNo_, [this] { cardNo_->setFocus(); });
    connect(cardNo_, &QLineEdit::returnPressed, holder_, [this] { holder_->setFocus(); });
    connect(holder_, &QLineEdit::returnPressed, remark_, [this] { remark_->setFocus(); });
    connect(remark_, &QLineEdit::returnPressed, this, [this] { onSave(); });

    if (presenter_->isEdit()) {
        const Card &card = *presenter_->initCard();
        name_->setText(card.bank);
        cardNo_->setText(card.cardno);
        holder_->setText(card.owner);
        remark_->setText(card.remark);
    }
    refreshCardNo();
    // The snapshot is taken last, after the fields are filled and the number is formatted, so that
    // neither counts as a change by the user.
    presenter_->setOpenedForm(typedForm());
}

// Opens the editor as a dialog with a close icon in desktop-sized windows, and as a page
// otherwise. Without a context the navigator's root is used; if that is null too, nothing opens.
void CardSubmitPage::show(QWidget *context, UserSession &session, std::optional<Card> initCard)
{
    QWidget *from = context ? context : Navigator::root();
    if (!from)
        return;
    if (Responsive::isDesktop(windowSizeOf(from)))
        whenDone(showSheet(from, new CardSubmitPage(std::move(initCard), session, nullptr, true),
                     { .showAsDialog = true }),
            from, [](const QVariant &) {});
    else
        gotoPage(from, new CardSubmitPage(std::move(initCard), session));
}

void CardSubmitPage::onStart()
{
    presenter_->saving.watch(this, [this](bool saving) { save_->setLoading(saving); });
    // After a failed save the page stays open with what was typed.
    presenter_->onSubmitFinished = [this](bool saved) {
        if (saved)
            closePage(true);
    };
}

// type_ is set first because both calls read it: one formats the number, the other sets the type's
// name and the name field's label and hint.
void CardSubmitPage::chooseType(int type)
{
    type_ = type;
    refreshCardNo();
    retranslate();
}

void CardSubmitPage::showTypeList()
{
    QStringList names;
    // The names are added in type order from 0, so the index of the chosen option is the type
    // itself.
    for (int type = 0; type <= SubmitCardPresenter::kOtherType; ++type)
        names << RecordTexts::cardName(type);
    // The handler is built before the sheet exists, so it shares this holder, which is filled
    // right after. The QPointer turns null if the sheet is deleted, and the close is then skipped.
    auto opened = std::make_shared<QPointer<QWidget>>();
    auto *sheet = new SimpleOptionListSheet(names,
        { .onSelected =
                [this, opened](int index, const QString &) {
                    if (*opened)
                        closeRoute(*opened);
                    chooseType(index);
                },
            .title = S::current().card_type() });
    *opened = sheet;
    whenDone(showSheet(this, sheet), this, [](const QVariant &) {});
}

void CardSubmitPage::refreshCardNo()
{
    // The text is read before the limit changes, since setMaxLength cuts off what is already in
    // the field.
    const QString text = SubmitCardPresenter::refreshCardNo(cardNo_->text(), type_);
    if (type_ == SubmitCardPresenter::kOtherType) {
        cardNo_->setMaxLength(SubmitCardPresenter::kCardNoInputLimit);
        cardNo_->setInputMethodHints(Qt::ImhNone);
    } else {
        // The formatting keeps the grouped text within the limit; pasted text may be longer.
        cardNo_->setMaxLength(32767);
        cardNo_->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    cardNo_->setText(text);
    // Remembered as the starting point for the next edit, which onCardNoEdited compares with the
    // new text.
    cardNoBefore_ = text;
}

// Keeps the number formatted while the user types. Text of the kOtherType type is left as typed,
// but still remembered, so cardNoBefore_ matches the field at all times.
void CardSubmitPage::onCardNoEdited(const QString &text)
{
    if (type_ == SubmitCardPresenter::kOtherType) {
        cardNoBefore_ = text;
        return;
    }
    const CardNumberEdit edit
        = CardNumberFormat::edit(cardNoBefore_, text, cardNo_->cursorPosition());
    // setText is skipped when nothing changed. When it does run, it moves the cursor to the end,
    // so the position worked out by the edit is set afterwards.
    if (edit.text != text)
        cardNo_->setText(edit.text);
    cardNo_->setCursorPosition(edit.cursor);
    cardNoBefore_ = edit.text;
}

// The number is passed as the field shows it, including any grouping.
CardForm CardSubmitPage::typedForm() const
{
    return { type_, name_->text(), cardNo_->text(), holder_->text(), remark_->text() };
}

bool CardSubmitPage::hasUnsavedWork() const
{
    // Compares with the form handed over at the end of the constructor, so typing something and
    // taking it back leaves no unsaved work.
    return presenter_->hasChanges(typedForm());
}

void CardSubmitPage::onSave()
{
    // Return in the remark field gets here without the button, so a save already running is
    // checked for here too.
    if (presenter_->saving.get())
        return;
    showErrors(presenter_->save(typedForm()));
}

void CardSubmitPage::showErrors(const CardFormErrors &errors)
{
    // Runs for every field, including those without an error, which clears the messages of an
    // earlier attempt. If name and holder both fail, both show a message and the holder ends up
    // with the focus.
    const auto show
        = [](DecoratedLineEdit *field, QLabel *label, const std::optional<QString> &error) {
              field->setError(error.has_value());
              label->setText(error.value_or(QString()));
              label->setVisible(error.has_value());
              if (error)
                  field->setFocus(); // the last failing field keeps the focus
          };
    show(name_, nameError_, errors.name);
    show(cardNo_, cardNoError_, errors.cardNo);
    show(holder_, holderError_, errors.holder);
    show(remark_, remarkError_, errors.remark);
}

// Also called by chooseType, since the type's name and the name field's label and hint depend on
// type_ as well as on the language.
void CardSubmitPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.card_manage_title());
    typeLabel_->setText(s.str_type());
    typeValue_->setText(RecordTexts::cardName(type_));
    nameLabel_->setText(SubmitCardPresenter::nameLabel(type_));
    nameHint_->setText(SubmitCardPresenter::nameHint(type_));
    cardNoLabel_->setText(s.card_no());
    holderLabel_->setText(s.card_holder_input());
    remarkLabel_->setText(s.card_remark_input());
    save_->setText(s.common_save());
}

void CardSubmitPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(typeLabel_, theme.bodyLarge);
    TextStyle value = theme.bodyMedium;
    value.color = theme.colorScheme.secondary;
    styleText(typeValue_, value);
    for (QLabel *label : { nameLabel_, cardNoLabel_, holderLabel_, remarkLabel_ })
        styleText(label, theme.bodySmall);
    TextStyle hint = theme.bodySmall;
    hint.pixelSize = 14;
    styleText(nameHint_, hint);
    TextStyle error = theme.bodySmall;
    error.color = theme.colorScheme.error;
    for (QLabel *label : { nameError_, cardNoError_, holderError_, remarkError_ })
        styleText(label, error);
    // The container around the fields is not kept as a member, so it is reached through one of its
    // children. Its autoFillBackground is set in the constructor, which makes the Window colour
    // visible.
    if (QWidget *fields = name_->parentWidget()) {
        QPalette palette = fields->palette();
        palette.setColor(QPalette::Window, theme.cardColor);
        fields->setPalette(palette);
    }
}

void CardSubmitPage::mousePressEvent(QMouseEvent *event)
{
    // A tap outside the fields takes the focus away from them.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // The base class still gets the press, since clearing the focus does not use it up.
    BasePage::mousePressEvent(event);
}

/*
 * Lays out the proxy form and keeps it in step with a ProxySettingsState, which holds the values
 * and judges them. Typing writes straight into the state, while the protocol row and the Test
 * button call it. Its watched values come back through showProtocol() and showTest(), which redraw
 * their part from the state alone. The constructor leaves the texts empty: retranslate() fills
 * them in, and applyTheme() sets fonts and colours. save() hands the decision to the state, then
 * either shows its messages or closes the dialog.
 */
#include "gui/labs/proxy_settings_page.h"

#include "base/intl/s.h"
#include "base/labs/proxy_settings_state.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/option_item.h"
#include "gui/theme/app_theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The protocol row's trailing part: the protocol's name and the arrow.
QWidget *protocolValue(const QString &text)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(buildRowValue(text));
    layout->addWidget(buildArrowIndicator());
    return box;
}

QLabel *errorLabel(QWidget *parent)
{
    // Starts hidden, so the layout gives the message no room until showError() has one to show.
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->hide();
    return label;
}

// An empty error means the field is in order: the label is hidden and the field loses its error
// mark. The same call therefore both sets a message and takes an old one away.
void showError(QLabel *label, DecoratedLineEdit *field, const QString &error)
{
    label->setText(error);
    label->setVisible(!error.isEmpty());
    field->setError(!error.isEmpty());
}

} // namespace

// fields_ and testRow_ serve as parents to the members after them, so the class has to declare
// them first; initialisation follows that order, not the order written here.
ProxySettingsPage::ProxySettingsPage(QWidget *parent)
    : BasePage(parent)
    , state_(new ProxySettingsState(this))
    , title_(new QLabel(this))
    , protocolBox_(new QVBoxLayout)
    , fields_(new QWidget(this))
    , addressLabel_(new QLabel(fields_))
    , address_(new DecoratedLineEdit(DecoratedLineEdit::Border::Outlined, fields_))
    , addressError_(errorLabel(fields_))
    , portLabel_(new QLabel(fields_))
    , port_(new DecoratedLineEdit(DecoratedLineEdit::Border::Outlined, fields_))
    , portError_(errorLabel(fields_))
    , testRow_(new QWidget(this))
    , test_(NXSecondaryButton::small(QString(), [this] { state_->test(); }))
    , spinner_(new ActivityIndicator(8, testRow_))
    , result_(new QLabel(testRow_))
    , cancel_(NXDialogReact::buildCancelButton())
    , save_(new DialogButton(QString(), QColor(), QColor(), [this] { save(); }))
{
    setObjectName(QStringLiteral("proxySettingsPage"));
    setMinimumWidth(360);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    protocolBox_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(protocolBox_);

    auto *fieldColumn = new QVBoxLayout(fields_);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(6);
    // Filled before the textChanged connections below exist, so this first fill isn't written back
    // to the state.
    address_->setText(state_->address);
    port_->setText(state_->port);
    port_->setMaxLength(5);
    // Limits typing to nought to five digits and judges no range: an empty field and 70000 both
    // get through. Anything further about the port has to come from the errors state_->save()
    // returns.
    port_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), port_));
    // A hint to on-screen keyboards only; the validator is what keeps letters out.
    port_->setInputMethodHints(Qt::ImhDigitsOnly);
    // The list mixes labels and line edits, so each pointer is cast to QWidget to give the loop a
    // single type. The order here is the order on the screen.
    for (QWidget *w : { static_cast<QWidget *>(addressLabel_), static_cast<QWidget *>(address_),
             static_cast<QWidget *>(addressError_), static_cast<QWidget *>(portLabel_),
             static_cast<QWidget *>(port_), static_cast<QWidget *>(portError_) })
        fieldColumn->addWidget(w);
    column->addWidget(fields_);
    // Each edit reaches the state at once, which is why test() and save() can be called without
    // passing the field's text.
    connect(
        address_, &QLineEdit::textChanged, this, [this](const QString &t) { state_->address = t; });
    connect(port_, &QLineEdit::textChanged, this, [this](const QString &t) { state_->port = t; });
    // "Next" on the address moves on to the port; on the port it does nothing.
    connect(address_, &QLineEdit::returnPressed, port_, [this] { port_->setFocus(); });

    auto *testLayout = new QHBoxLayout(testRow_);
    testLayout->setContentsMargins(0, 0, 0, 0);
    testLayout->setSpacing(12);
    testLayout->addWidget(test_);
    testLayout->addWidget(spinner_);
    testLayout->addWidget(result_, 1);
    column->addWidget(testRow_);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(save_, 1);
    column->addSpacing(8);
    column->addLayout(buttons);
}

// test_ is held as a plain QWidget and static_cast checks nothing at run time, so whatever the
// constructor stores there must derive from QAbstractButton.
QAbstractButton *ProxySettingsPage::testButton() const
{
    return static_cast<QAbstractButton *>(test_);
}

void ProxySettingsPage::onStart()
{
    state_->useProxy.watch(this, [this](bool) { showProtocol(); });
    // The spinner and the result depend on both values, so both watches call showTest(), which
    // reads the two afresh whichever changed.
    state_->testing.watch(this, [this](bool) { showTest(); });
    state_->testResult.watch(this, [this](ProxySettingsState::TestResult) { showTest(); });
}

void ProxySettingsPage::retranslate()
{
    const S &s = S::current();
    title_->setText(s.proxy_settings());
    addressLabel_->setText(s.proxy_address());
    address_->setPlaceholderText(s.proxy_address_hint());
    portLabel_->setText(s.proxy_port());
    testButton()->setText(s.proxy_test());
    cancel_->setText(s.common_cancel());
    save_->setText(s.common_save());
    // The protocol row and the test result hold translated text too, and redrawing them from the
    // state brings it into the new language.
    showProtocol();
    showTest();
}

void ProxySettingsPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle title = theme.titleLarge;
    title.weight = QFont::Bold;
    styleText(title_, title);
    for (QLabel *label : { addressLabel_, portLabel_ })
        styleText(label, theme.bodyMedium);
    for (QLabel *label : { addressError_, portError_ }) {
        TextStyle error = theme.bodySmall;
        error.color = theme.colorScheme.error;
        styleText(label, error);
    }
    // The result label's colour depends on the last test as well as on the theme, so it is worked
    // out there.
    showTest();
}

// Replaces the whole row, since its trailing text is fixed when the tile is built. protocolRow_ is
// null on the first call, when there is nothing to remove.
void ProxySettingsPage::showProtocol()
{
    const S &s = S::current();
    const bool on = state_->useProxy.get();
    if (protocolRow_) {
        // It may be running its own tap handler: it leaves at once and is deleted later.
        protocolBox_->removeWidget(protocolRow_);
        protocolRow_->hide();
        protocolRow_->setParent(nullptr);
        protocolRow_->deleteLater();
    }
    protocolRow_ = new NXListTile({ .onTap = [this] { state_->toggleProtocol(); },
        .shape = buildOptionBg(),
        .title = s.proxy_protocol(),
        .trailing = protocolValue(on ? s.proxy_protocol_http() : s.proxy_none()) });
    protocolBox_->addWidget(protocolRow_);
    // The fields are hidden, not cleared: text typed earlier is still in them when the proxy is
    // switched on again.
    fields_->setVisible(on);
    testRow_->setVisible(on);
}

void ProxySettingsPage::showTest()
{
    const ThemeData &theme = AppTheme::current();
    const bool testing = state_->testing.get();
    spinner_->setVisible(testing);
    result_->setVisible(!testing);
    // Starts from the plain body style on each call, so the colour of an earlier failure doesn't
    // stay on the label once the result is None.
    TextStyle style = theme.bodyMedium;
    switch (state_->testResult.get()) {
    case ProxySettingsState::TestResult::None:
        result_->clear();
        break;
    case ProxySettingsState::TestResult::Ok:
        result_->setText(S::current().proxy_test_ok());
        style.color = theme.colorScheme.secondary;
        break;
    case ProxySettingsState::TestResult::Failed:
        result_->setText(S::current().proxy_test_failed());
        style.color = theme.colorScheme.error;
        break;
    }
    styleText(result_, style);
}

void ProxySettingsPage::save()
{
    const ProxySettingsState::Errors errors = state_->save();
    // Both fields are updated on every save, not just the faulty one. With a message for the port
    // alone, the address label is hidden, even if it showed an error the time before.
    showError(addressError_, address_, errors.address);
    showError(portError_, port_, errors.port);
    if (errors.focus == ProxySettingsState::Field::Address)
        address_->setFocus();
    else if (errors.focus == ProxySettingsState::Field::Port)
        port_->setFocus();
    // Done last, once the fields are up to date; with errors left the dialog stays open and the
    // focus is on the field the state picked.
    if (errors.ok())
        closePage(true);
}

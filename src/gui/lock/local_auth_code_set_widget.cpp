/*
 * Takes a new code twice and reports it once both entries agree. Digits from the keypad and the
 * keyboard meet in onNumber, which fills the first or second entry according to the step. The
 * labels and marks hold no state of their own: refresh derives them from the step, the entries and
 * the mismatch flag, so it has to follow each change of these.
 */
#include "gui/lock/local_auth_code_set_widget.h"

#include "base/intl/s.h"
#include "gui/lock/code_marks.h"
#include "gui/lock/pin_code_panel.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kCodeLength = 4;

} // namespace

LocalAuthCodeSetWidget::LocalAuthCodeSetWidget(
    std::function<void(const QString &)> onCodeSet, QWidget *parent)
    : QWidget(parent)
    , onCodeSet_(std::move(onCodeSet))
    , title_(new QLabel(this))
    , error_(new QLabel(this))
    , dots_(new CodeMarks(CodeMarks::Look::Dots, kCodeLength, this))
    , keypad_(new PinCodePanel([this](const QString &digit) { onNumber(digit); }, this))
{
    // Without a focus policy the setFocus in showEvent would have no effect and the digit keys
    // would not arrive.
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    for (QLabel *label : { title_, error_ }) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    column->addWidget(title_);
    column->addSpacing(4);
    column->addWidget(error_);
    column->addSpacing(12);
    column->addWidget(dots_, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(keypad_);
    refresh();
}

QString LocalAuthCodeSetWidget::titleText() const
{
    return title_->text();
}

QString LocalAuthCodeSetWidget::errorText() const
{
    return error_->text();
}

// Expects one character per call, as the entries are measured by their length. With 1234 as the
// first entry, a second entry of 1235 is emptied at its fourth digit and the step stays 2; typing
// 1234 then completes it.
void LocalAuthCodeSetWidget::onNumber(const QString &digit)
{
    if (done_)
        return;
    if (step_ == 1) {
        if (first_.size() < kCodeLength)
            first_.append(digit);
        if (first_.size() == kCodeLength)
            step_ = 2;
        refresh();
        return;
    }
    if (second_.size() < kCodeLength)
        second_.append(digit);
    if (second_.size() < kCodeLength) {
        refresh();
        return;
    }
    if (second_ == first_) {
        // Set before the callback, so that further digits can neither change the entry nor report
        // it again.
        done_ = true;
        refresh();
        if (onCodeSet_)
            onCodeSet_(first_); // may close the sheet (and this view)
        return;
    }
    second_.clear();
    mismatch_ = true;
    refresh();
}

void LocalAuthCodeSetWidget::refresh()
{
    title_->setText(
        step_ == 1 ? S::current().security_code_step_1() : S::current().security_code_step_2());
    // An empty line keeps the layout still until a mismatch.
    error_->setText(mismatch_ ? S::current().security_code_step_error() : QStringLiteral(" "));
    // The styles are copies, so the changed size and colour stay out of the shared theme.
    TextStyle title = AppTheme::current().titleMedium;
    title.pixelSize = 15;
    styleText(title_, title);
    TextStyle error = AppTheme::current().bodySmall;
    error.color = AppTheme::current().colorScheme.error;
    styleText(error_, error);
    // The fourth digit of the first entry moves to step 2, so the marks drop to none filled at
    // once.
    dots_->setCount(static_cast<int>(step_ == 1 ? first_.size() : second_.size()));
}

void LocalAuthCodeSetWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

void LocalAuthCodeSetWidget::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        onNumber(QString::number(k - Qt::Key_0));
        event->accept();
        return;
    }
    // Other keys go to the base class, which leaves them unaccepted for the parent to handle.
    QWidget::keyPressEvent(event);
}

void LocalAuthCodeSetWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

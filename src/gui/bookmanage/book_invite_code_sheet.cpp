/*
 * Shows a book's invitation code and copies it on a tap. The constructor only builds the layout;
 * onStart then watches the status and the code held by BookInviteCodeState and starts the load, so
 * a change of either comes back through showState. That function derives the visible widgets, the
 * text and the style from the two values together, and language and theme changes use it as well.
 */
#include "gui/bookmanage/book_invite_code_sheet.h"

#include "base/book/user_session.h"
#include "base/bookmanage/book_invite_code_state.h"
#include "base/config/api_configs.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/buttons.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/tips_sheet.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

BookInviteCodeSheet::BookInviteCodeSheet(qint64 bookId, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , state_(new BookInviteCodeState(session, bookId, this))
    , loading_(new ActivityIndicator)
    , code_(new QLabel)
    , help_(new IconButton(Icons::kHelp))
    , hint_(new QLabel)
    , copy_(new NXSecondaryButton(QString(), [this] { state_->copy(); }))
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("BookInviteCodeSheet"));
    code_->setObjectName(QStringLiteral("inviteCode"));
    // With no text interaction the label ignores mouse events and they pass on to the sheet, so a
    // tap on the code itself also copies.
    code_->setTextInteractionFlags(Qt::NoTextInteraction);
    connect(help_, &QAbstractButton::clicked, this,
        [] { GotoHandler::openGoto(ApiConfigs::getShareBookGuideUrl()); });
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignCenter);

    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(8);
    codeRow->addStretch(1);
    codeRow->addWidget(loading_);
    codeRow->addWidget(code_);
    codeRow->addWidget(help_);
    codeRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 24);
    layout->setSpacing(16);
    header_ = new SimpleSheetHeaderWidget(QString());
    layout->addWidget(header_);
    // Given more room than it asks for (a dialog as large as the book's settings below it), the
    // code and its hint sit in the middle and the copy button at the foot.
    layout->addStretch(1);
    layout->addLayout(codeRow);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(24, 0, 24, 0);
    texts->setSpacing(16);
    texts->addWidget(hint_);
    layout->addLayout(texts);
    layout->addStretch(1);
    auto *foot = new QVBoxLayout;
    foot->setContentsMargins(24, 0, 24, 0);
    foot->addWidget(copy_);
    layout->addLayout(foot);
}

BookInviteCodeSheet::~BookInviteCodeSheet() = default;

QSize BookInviteCodeSheet::sizeHint() const
{
    // Only the width is fixed; the height stays what the layout asks for.
    return { 420, QWidget::sizeHint().height() };
}

void BookInviteCodeSheet::onStart()
{
    // The watches come before load(), so that no change made during the call is missed. Status and
    // code are separate values that may change one after the other; whichever comes last leaves
    // the sheet right.
    state_->status.watch(this, [this](BookInviteCodeState::Status) { showState(); });
    state_->code.watch(this, [this](const std::optional<QString> &) { showState(); });
    state_->load();
}

void BookInviteCodeSheet::retranslate()
{
    const S &s = S::current();
    header_->titleLabel()->setText(s.book_invite_code());
    hint_->setText(s.book_member_invite_code_tips2());
    copy_->setText(s.click_to_copy());
    showState();
}

void BookInviteCodeSheet::applyTheme()
{
    if (isStarted())
        showState();
}

// Failed outranks a code that is present. While loading without a code the last branch still
// writes the error text, but the label is hidden then, so it is not seen.
void BookInviteCodeSheet::showState()
{
    const ThemeData &theme = AppTheme::current();
    const S &s = S::current();
    const BookInviteCodeState::Status status = state_->status.get();
    loading_->setVisible(status == BookInviteCodeState::Status::Loading);
    code_->setVisible(status != BookInviteCodeState::Status::Loading);
    help_->setVisible(status == BookInviteCodeState::Status::Done);
    // Each call starts again from the theme's style, so the size 32 of a code does not stay on for
    // a later error text.
    TextStyle style = theme.bodyMedium;
    if (status == BookInviteCodeState::Status::Failed) {
        code_->setText(s.common_error_failed());
    } else if (const std::optional<QString> &code = state_->code.get()) {
        code_->setText(*code);
        style.pixelSize = 32;
        style.weight = QFont::Bold;
    } else {
        code_->setText(s.common_load_error());
        style.color = theme.colorScheme.error;
    }
    styleText(code_, style);
    TextStyle hint = theme.bodySmall;
    hint.color = theme.hintColor;
    styleText(hint_, hint);
}

void BookInviteCodeSheet::mouseReleaseEvent(QMouseEvent *event)
{
    BasePage::mouseReleaseEvent(event);
    // A press dragged off the sheet before the release copies nothing. The status is not looked at
    // here: state_ gets the call while loading too.
    if (rect().contains(event->position().toPoint()))
        state_->copy();
}

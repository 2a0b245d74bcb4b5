/*
 * Draws the security-code panel and the two kinds of button it uses. Digits from the round keys
 * and from the keyboard meet in onTapNumber(), which gathers them in digits_ and has LocalAuthKit
 * compare them once the code is full. refresh() turns the digits and any wait into what is seen,
 * and during a wait it calls itself again by timer. A matched code and each biometric result leave
 * through authCallback_, which may take the panel away, so it is called last.
 */
#include "gui/lock/auth_panel_code.h"
#include "base/utils/timers.h"

#include "base/intl/s.h"
#include "base/lock/local_auth_kit.h"
#include "base/utils/responsive.h"
#include "base/utils/toast.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/themed_glyph.h"
#include "gui/lock/code_marks.h"
#include "gui/lock/local_auth_error_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

RoundKey::RoundKey(const QString &text, const QString &glyph, QWidget *parent)
    : QAbstractButton(parent)
    , glyph_(glyph)
{
    guardOwnDoubleClicks(this);
    setText(text);
    setFixedSize(kSize, kSize);
    // A click on a key leaves the keyboard focus with the panel, so digits can still be typed
    // afterwards.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void RoundKey::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.35);
    const ThemeData &theme = AppTheme::current();
    // The 1.5 wide outline is drawn centred on the circle's edge; moving that edge in by half of
    // it, 0.75, keeps the whole line inside the widget.
    const QRectF circle = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (isDown() || hovered_) {
        QColor ink = theme.hintColor;
        // A pressed key is usually hovered as well, so the press is tested first and gets the
        // stronger tint.
        ink.setAlphaF(isDown() ? 0.22 : 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(circle);
    }
    QColor edge = theme.hintColor;
    edge.setAlphaF(0.2);
    p.setPen(QPen(edge, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
    // A key with a glyph draws it in a centred 24 by 24 box and skips the text.
    if (!glyph_.isEmpty()) {
        Icons::paint(
            &p, QRectF(width() / 2.0 - 12, height() / 2.0 - 12, 24, 24), glyph_, theme.textMain);
        return;
    }
    TextStyle style = theme.bodyMedium;
    style.pixelSize = 24;
    style.weight = QFont::Medium;
    p.setFont(style.font());
    p.setPen(theme.textMain);
    p.drawText(rect(), Qt::AlignCenter, text());
}

void RoundKey::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RoundKey::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

TextLinkButton::TextLinkButton(bool underline, int pixelSize, QWidget *parent)
    : QAbstractButton(parent)
    , underline_(underline)
    , pixelSize_(pixelSize)
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
}

// Measures with the same size that paintEvent() draws with. The additions leave 12 on each side
// and 8 above and below: text 100 wide and 17 high asks for 124 by 33.
QSize TextLinkButton::sizeHint() const
{
    TextStyle style = AppTheme::current().bodyMedium;
    style.pixelSize = pixelSize_;
    const QFontMetrics metrics(style.font());
    return { metrics.horizontalAdvance(text()) + 24, metrics.height() + 16 };
}

void TextLinkButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ThemeData &theme = AppTheme::current();
    TextStyle style = theme.bodyMedium;
    style.pixelSize = pixelSize_;
    QFont font = style.font();
    font.setUnderline(underline_);
    p.setFont(font);
    // The underline also picks the colour: an underlined link takes the main text colour, a plain
    // one the secondary colour.
    QColor color = underline_ ? theme.textMain : theme.colorScheme.secondary;
    if (isDown())
        color.setAlphaF(0.6);
    p.setPen(color);
    p.drawText(rect(), Qt::AlignCenter, text());
}

AuthPanelCode::AuthPanelCode(
    bool withBio, std::function<void(bool)> authCallback, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , withBio_(withBio)
    , authCallback_(std::move(authCallback))
    , session_(session)
    , column_(new QVBoxLayout(this))
    , picture_(new ThemedGlyph(
          Icons::kSecurity, 56, [] { return AppTheme::current().colorScheme.secondary; }, this))
    , title_(new QLabel(this))
    , dots_(new CodeMarks(CodeMarks::Look::CheckCircles, kCodeLength, this))
    , keypad_(new QGridLayout)
    , linkRow_(new QWidget(this))
{
    setFocusPolicy(Qt::StrongFocus);
    column_->setContentsMargins(16, 16, 16, 8);
    column_->setSpacing(0);
    column_->addStretch(1); // the column is held at the bottom of the page
    column_->addWidget(picture_, 0, Qt::AlignHCenter);
    column_->addSpacing(50);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    title_->setTextFormat(Qt::PlainText);
    column_->addWidget(title_);
    column_->addSpacing(24);
    column_->addWidget(dots_, 0, Qt::AlignHCenter);
    column_->addSpacing(24);

    // The order in keys_ is relied on elsewhere: 0 to 9 are the digits, 10 is the left key and 11
    // is delete. key(), refresh() and retranslate() use these indexes.
    for (int d = 0; d <= 9; ++d) {
        auto *key = new RoundKey(QString::number(d), QString(), this);
        connect(
            key, &QAbstractButton::clicked, this, [this, d] { onTapNumber(QString::number(d)); });
        keys_.append(key);
    }
    auto *left = new RoundKey(QString(), withBio_ ? Icons::kFaceId : Icons::kHelp, this);
    connect(left, &QAbstractButton::clicked, this, [this] {
        if (withBio_)
            checkBioAuth();
        else
            openErrorSheet();
    });
    keys_.append(left);
    auto *del = new RoundKey(QString(), Icons::kBackspace, this);
    connect(del, &QAbstractButton::clicked, this, &AuthPanelCode::onDelete);
    keys_.append(del);
    // Places 1 to 9 three to a row: 6 gives row 5 / 3 = 1 and column 5 % 3 = 2. The 0 goes in the
    // last row, between the left key and delete.
    for (int d = 1; d <= 9; ++d)
        keypad_->addWidget(keys_[d], (d - 1) / 3, (d - 1) % 3);
    keypad_->addWidget(left, 3, 0);
    keypad_->addWidget(keys_[0], 3, 1);
    keypad_->addWidget(del, 3, 2);
    auto *keypadRow = new QHBoxLayout;
    keypadRow->addStretch(1);
    keypadRow->addLayout(keypad_);
    keypadRow->addStretch(1);
    column_->addLayout(keypadRow);
    column_->addSpacing(50);

    auto *linkLayout = new QHBoxLayout(linkRow_);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    // With biometrics the left key runs the check, so the way to the error sheet needs this link;
    // without them the left key opens the sheet itself.
    if (withBio_) {
        auto *link = new TextLinkButton(true, 14, linkRow_);
        connect(link, &QAbstractButton::clicked, this, &AuthPanelCode::openErrorSheet);
        linkLayout->addWidget(link, 0, Qt::AlignHCenter);
        link_ = link;
    }
    // Keeps the row's height even without a link, so the keypad stands at the same place in both
    // forms; updateSpacing() counts on these 36.
    linkRow_->setMinimumHeight(36);
    column_->addWidget(linkRow_);
    updateSpacing();
    refresh(); // a wait begun before (in an earlier run, too) shows at once
}

QString AuthPanelCode::titleText() const
{
    return title_->text();
}

QAbstractButton *AuthPanelCode::key(const QString &name) const
{
    bool ok = false;
    const int digit = name.toInt(&ok);
    // The length test keeps out "10" and "11", which are numbers too and would otherwise return
    // the left and delete keys.
    if (ok && name.size() == 1)
        return keys_.value(digit);
    if (name == QLatin1String("left"))
        return keys_.value(10);
    if (name == QLatin1String("delete"))
        return keys_.value(11);
    return nullptr;
}

void AuthPanelCode::retranslate()
{
    // A wait goes before the message about a wrong code, as the remaining time is what the user
    // needs then.
    if (waiting_)
        title_->setText(LocalAuthKit::codeWaitText(LocalAuthKit::codeWaitLeftMs()));
    else
        title_->setText(wrong_ ? S::current().security_code_verify_failed()
                               : S::current().security_code_title());
    if (link_) {
        link_->setText(S::current().auth_failed());
        link_->updateGeometry();
    }
    keys_[10]->setToolTip(withBio_ ? QString() : S::current().auth_failed());
    // The title's colour depends on the same two flags as its text, so both are renewed together.
    applyTheme();
}

void AuthPanelCode::applyTheme()
{
    TextStyle style = AppTheme::current().bodyMedium;
    style.pixelSize = 14;
    if (wrong_ || waiting_)
        style.color = AppTheme::current().colorScheme.error;
    styleText(title_, style);
    update();
}

// Asks LocalAuthKit for the remaining wait each time and stores the answer in waiting_, which the
// title, its colour and onDelete() go by. When the wait has run out, the same call enables the
// keys again and sets no further timer.
void AuthPanelCode::refresh()
{
    const qint64 left = LocalAuthKit::codeWaitLeftMs();
    waiting_ = left > 0;
    for (int k = 0; k < keys_.size(); ++k) {
        if (k != 10) // the left key: the way out or the biometric check
            keys_[k]->setEnabled(!waiting_);
    }
    dots_->setCount(static_cast<int>(digits_.size()));
    retranslate();
    // Taps call refresh() too; the flag keeps a single timer running however often that happens.
    if (waiting_ && !tickPending_) {
        // Again when the shown second changes.
        tickPending_ = true;
        // The time to the next full second: with 4300 ms left it waits 300, with 4000 left a whole
        // 1000. The result is never 0, which would make the timer fire again at once.
        const int ms = int(left % 1000 == 0 ? 1000 : left % 1000);
        Timers::singleShot(ms, this, [this] {
            // Cleared first, or the refresh() below would take the timer for still running and the
            // countdown would stop.
            tickPending_ = false;
            refresh();
        });
    }
}

void AuthPanelCode::onTapNumber(const QString &digit)
{
    if (digits_.size() >= kCodeLength)
        return; // the four are being compared
    // Typed digits arrive here although the round keys are disabled, and waiting_ may be out of
    // date, so the wait is asked for again.
    if (LocalAuthKit::codeWaitLeftMs() > 0) {
        refresh();
        return;
    }
    digits_.append(digit);
    if (digits_.size() == kCodeLength) {
        if (LocalAuthKit::checkSecurityCode(digits_) == LocalAuthKit::CodeCheck::Matched) {
            // The digits stay; the callback may take the lock page (and this panel) away, so
            // nothing of the panel is touched after it.
            refresh();
            if (authCallback_)
                authCallback_(true);
            return;
        }
        // Any answer but Matched empties the code for a new try; the refresh() below then also
        // picks up a wait, if one has begun.
        digits_.clear();
        wrong_ = true;
    }
    refresh();
}

void AuthPanelCode::onDelete()
{
    // Backspace on the keyboard gets here even while the delete key is disabled, so the wait is
    // tested here as well.
    if (digits_.isEmpty() || waiting_)
        return;
    digits_.chop(1);
    refresh();
}

void AuthPanelCode::keyPressEvent(QKeyEvent *event)
{
    // Presses and their repeats; a release never reaches here.
    const int k = event->key();
    if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
        onDelete();
        event->accept();
        return;
    }
    // Qt's digit key codes follow one another, so Key_7 - Key_0 gives 7.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        onTapNumber(QString::number(k - Qt::Key_0));
        event->accept();
        return;
    }
    // Other keys go to the base class, which ignores them and so lets the parent widget have them.
    QWidget::keyPressEvent(event);
}

void AuthPanelCode::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Taken on every showing, because typed digits reach keyPressEvent() only while the panel has
    // the focus.
    setFocus(Qt::OtherFocusReason);
    if (withBio_ && !shownOnce_) {
        // Runs after the first showing only, and is dropped if the panel is hidden by the time the
        // delay ends.
        Timers::singleShot(kBioDelayMs, this, [this] {
            if (isVisible())
                checkBioAuth();
        });
    }
    shownOnce_ = true;
}

// Can also run during a wait, as refresh() leaves the left key enabled. Only a result of 1 reports
// true, and -1 adds a toast.
void AuthPanelCode::checkBioAuth()
{
    const int result = LocalAuthKit::showBioAuth();
    if (result == -1) {
        toast(S::current().bio_verify_failed(), 2000,
            ToastGravity { Qt::AlignBottom | Qt::AlignHCenter, QPoint(0, -30) });
    }
    if (authCallback_)
        authCallback_(result == 1);
}

void AuthPanelCode::openErrorSheet()
{
    showSheet(this, new LocalAuthErrorSheet(session_));
}

void AuthPanelCode::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateSpacing();
}

// The window's size picks the wished gap, but the panel's own height decides whether it fits.
// `fixed` adds up everything in the column except the three gaps between the four key rows, so a
// change to a margin, spacing or size in the constructor has to be made here too.
void AuthPanelCode::updateSpacing()
{
    const QSizeF window = windowSizeOf(this);
    int gap = Responsive::isTablet(window) ? 24 : Responsive::isDesktop(window) ? 32 : 16;
    // A window too low for the full column keeps every key by closing the gaps.
    const int fixed = 16 + 56 + 50 + 40 + 24 + 20 + 24 + 4 * RoundKey::kSize + 50 + 36 + 8;
    // The room left over is shared among the three gaps, within 8 and the wished gap. With a wish
    // of 32, 60 left gives 20, while 15 left would give 5 and is raised to 8. The wish is at least
    // 16, so the bounds are in order for std::clamp.
    if (height() > 0 && fixed + 3 * gap > height()) {
        gap = std::clamp((height() - fixed) / 3, 8, gap);
    }
    keypad_->setHorizontalSpacing(gap);
    keypad_->setVerticalSpacing(gap);
}

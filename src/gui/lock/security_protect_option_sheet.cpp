#include "gui/lock/security_protect_option_sheet.h"

#include "base/intl/s.h"
#include "base/lock/local_auth_kit.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/tab_order.h"
#include "gui/lock/local_auth_code_set_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kModeIconSize = 16;
constexpr int kModeIconGap = 8;

// The popup of the code entry: the two-step entry over a Cancel button. `onCodeSet` is told the
// popup and the code once both entries agree.
class CodeEntryPopup : public QWidget
{
public:
    explicit CodeEntryPopup(std::function<void(QWidget *popup, const QString &code)> onCodeSet)
        : entry(new LocalAuthCodeSetWidget(
            [this, onCodeSet](const QString &code) { onCodeSet(this, code); }, this))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        column->addWidget(entry);
        column->addWidget(
            new NXSecondaryButton(S::current().common_cancel(), [this] { closeRoute(this); }));
    }

    LocalAuthCodeSetWidget *entry;
};

} // namespace

SecurityProtectOptionSheet::SecurityProtectOptionSheet(
    std::function<void()> onChanged, QWidget *parent)
    : BasePage(parent)
    , options_(std::move(onChanged))
    , title_(new QLabel(this))
    , hint_(new QLabel(this))
    , rows_(new QVBoxLayout)
{
    options_.start();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 24);
    column->setSpacing(0);
    title_->setTextFormat(Qt::PlainText);
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    column->addWidget(title_);
    column->addSpacing(6);
    column->addWidget(hint_);
    column->addSpacing(16);
    rows_->setSpacing(0);
    rows_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(rows_);
    column->addStretch(1);
}

void SecurityProtectOptionSheet::show(QWidget *context, std::function<void()> onChanged)
{
    // The canvas colour behind the rows' card, as on the settings page itself.
    showSheet(context, new SecurityProtectOptionSheet(std::move(onChanged)),
        SheetOptions { .backgroundColor = AppTheme::current().canvasColor });
}

void SecurityProtectOptionSheet::onStart()
{
    // The mode may have changed since the sheet was made (another sheet, a sign-out).
    options_.start();
    rebuild();
}

void SecurityProtectOptionSheet::retranslate()
{
    title_->setText(S::current().security_protect_title());
    hint_->setText(S::current().security_protect_by_both_hint());
    rebuild();
}

void SecurityProtectOptionSheet::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle title = theme.titleLarge;
    title.pixelSize = 18;
    title.weight = QFont::DemiBold;
    styleText(title_, title);
    styleText(hint_, theme.bodySmall);
    rebuild();
}

void SecurityProtectOptionSheet::rebuild()
{
    // The row turned by Return or Space keeps the keys as it is made anew.
    const auto rows = [this] {
        return QHash<int, QWidget *> { { 0, codeRow_ }, { 1, notSetRow_ } };
    };
    const KeysOnRebuiltRow<int> keys(this, rows());
    while (QLayoutItem *item = rows_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once: a row still waiting for deletion must not be painted under the
            // new ones.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    codeRow_ = notSetRow_ = nullptr;
    codeSwitch_ = nullptr;

    const S &s = S::current();
    const int mode = options_.mode();
    // No biometric rows: `SecurityProtectOptions::showsBioRows()` is false on this build, and
    // the platform offers no list of biometric kinds to name them by.
    const bool codeOn = lock_options::codeOn(mode);
    codeSwitch_ = new ExcludeSemanticsSwitch(codeOn, [this](bool) { tapCode(); });
    auto *code = new NXListTile({ .onTap = [this] { tapCode(); },
        .shape = buildRoundCorner({ .onlyTop = true, .size = 8 }),
        .title = s.security_protect_by_code(),
        .trailing = codeSwitch_ });
    code->setAccessibleName(s.security_protect_by_code() + u' '
        + (codeOn ? s.a11y_switch_on() : s.a11y_switch_off()) + u' '
        + s.a11_double_click_to_toggle());
    codeRow_ = code;
    rows_->addWidget(code);

    auto *notSet = new NXListTile({ .onTap = [this] { tapNotSet(); },
        .shape = buildRoundCorner({ .onlyBottom = true, .size = 8 }),
        .title = s.security_protect_by_none() });
    notSetRow_ = notSet;
    rows_->addWidget(notSet);
    // Rows added to a shown sheet would otherwise appear only at the next turn of the event loop.
    code->setVisible(isVisible());
    notSet->setVisible(isVisible());
    keys.restore(rows());
}

void SecurityProtectOptionSheet::tapCode()
{
    if (options_.toggleCode() == SecurityProtectOptions::CodeStep::AskForCode) {
        askForCode();
        return;
    }
    rebuild();
}

void SecurityProtectOptionSheet::askForCode()
{
    if (codeEntry_)
        return;
    QPointer<SecurityProtectOptionSheet> self(this);
    auto *popup = new CodeEntryPopup([self](QWidget *popup, const QString &code) {
        closeRoute(popup);
        if (!self)
            return;
        // Both entries agreed in the entry view; the options check them again before saving.
        self->options_.setCode(code, code);
        self->rebuild();
    });
    codeEntry_ = popup->entry;
    connect(popup, &QObject::destroyed, this, [this] {
        codeEntry_ = nullptr;
        // A cancelled entry leaves the switch as the mode says.
        rebuild();
    });
    showSheet(this, popup, SheetOptions { .showAsDialog = true });
}

void SecurityProtectOptionSheet::tapNotSet()
{
    options_.clearAuth();
    rebuild();
    closePage();
}

SecurityModeIcons::SecurityModeIcons(int mode, QWidget *parent)
    : QWidget(parent)
    , mode_(mode)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SecurityModeIcons::setMode(int mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    updateGeometry();
    update();
}

QStringList SecurityModeIcons::glyphsFor(int mode)
{
    QStringList glyphs;
    if (lock_options::bioOn(mode))
        glyphs << Icons::kFingerprint;
    if (lock_options::codeOn(mode))
        glyphs << Icons::kPassword;
    return glyphs;
}

QSize SecurityModeIcons::sizeHint() const
{
    const qsizetype n = glyphsFor(mode_).size();
    if (n == 0)
        return { 0, kModeIconSize };
    return { int(n * kModeIconSize + (n - 1) * kModeIconGap), kModeIconSize };
}

void SecurityModeIcons::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = AppTheme::current().hintColor;
    double x = 0;
    const double y = (height() - kModeIconSize) / 2.0;
    for (const QString &glyph : glyphsFor(mode_)) {
        Icons::paint(&painter, QRectF(x, y, kModeIconSize, kModeIconSize), glyph, color);
        x += kModeIconSize + kModeIconGap;
    }
}

/*
 * Keeps the chosen avatar as an address together with the circle built from it. The random roll
 * and the picture upload both end in setAddress() followed by `onChanged`, while an initial
 * address is set without a report. The picture road runs through a chain of callbacks (tips, file,
 * crop, upload), and each later step checks again that its result is still wanted. `badge_` holds
 * the collapsed or open state, and refreshForm() turns it into what is visible.
 */
#include "gui/user_info/avatar_change_widget.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/user_info/random_avatar_generator.h"
#include "base/utils/app_config.h"
#include "base/utils/toast.h"
#include "base/utils/url_opener.h"
#include "base/utils/when_done.h"
#include "gui/image/image_crop_page.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/image/upload_image_tips_sheet.h"
#include "gui/kit/circle_image.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/own_double_click.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kAvatarSize = 80;
// Ten days in milliseconds: 10 x 86,400,000.
constexpr qint64 kUploadTipsSpanMs = 864'000'000;
const QString kUploadTipsKey = QStringLiteral("show_upload_tips");

// A round black badge with a white pencil: the avatar can be changed.
class AvatarEditBadge : public QWidget
{
public:
    static constexpr int kSize = 24;
    explicit AvatarEditBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kSize, kSize);
        // The badge lies over the circle, so it lets clicks through; otherwise a tap on it would
        // not reach the widget that handles them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(0, 0, kSize, kSize));
        // A margin of 4 on each side leaves a 16 x 16 icon centred in the badge of 24.
        Icons::paint(&p, QRectF(4, 4, kSize - 8, kSize - 8), Icons::kEdit, Qt::white);
    }
};

} // namespace

AvatarChangeWidget::AvatarChangeWidget(Options options, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , options_(std::move(options))
    , session_(session)
    , layout_(new QVBoxLayout(this))
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("avatarChange"));
    setCursor(Qt::PointingHandCursor);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(12);
    layout_->setAlignment(Qt::AlignHCenter);
    if (options_.showButtons) {
        chips_ = new QWidget;
        auto *row = new QHBoxLayout(chips_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *random = new IconButton(Icons::kRefresh);
        random->setObjectName(QStringLiteral("randomAvatar"));
        connect(random, &QAbstractButton::clicked, this, [this] { randomAvatar(); });
        auto *camera = new IconButton(QStringLiteral("photo_camera"));
        camera->setObjectName(QStringLiteral("pictureAvatar"));
        connect(camera, &QAbstractButton::clicked, this, [this] {
            // The time is recorded only when the sheet's callback runs. Tips that were dismissed
            // without going on are therefore shown again at the next press.
            if (isExpired(kUploadTipsKey, kUploadTipsSpanMs)) {
                showSheet(this, new UploadImageTipsSheet([this] {
                    recordExpire(kUploadTipsKey);
                    startChooseImage();
                }));
                return;
            }
            startChooseImage();
        });
        row->addWidget(random);
        row->addWidget(camera);
    }
    // Set before the first setAddress(), which reads it to decide whether the new circle shows its
    // edit badge.
    badge_ = options_.collapsed;
    // The other branch reports the rolled address from inside this constructor, so the owner's
    // `onChanged` must be ready to be called by then.
    if (options_.initial && !options_.initial->isEmpty())
        setAddress(*options_.initial);
    else
        onRandomAvatar();
    if (chips_)
        layout_->addWidget(chips_, 0, Qt::AlignHCenter);
    // Comes after the chips have joined the layout: making a widget visible while it has no parent
    // would open it as a window of its own.
    refreshForm();
}

void AvatarChangeWidget::setAddress(const QString &address)
{
    address_ = address;
    // The edit badge is a child of the circle and is destroyed with it, so `editBadge_` dangles
    // until it is set again below. Nothing may use it in between. On the first call the circle is
    // null and the delete does nothing.
    delete circle_;
    circle_ = new CircleImage(kAvatarSize, AppTheme::current().dividerColor, address_, QColor());
    // Clicks pass through to this widget, whose mouseReleaseEvent() compares them with the
    // circle's geometry in its own coordinates.
    circle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The edit badge at the circle's bottom right, a child so that it paints over the picture.
    editBadge_ = new AvatarEditBadge(circle_);
    // 80 - 24 = 56, so the badge fills the corner from (56, 56) to the circle's lower right edge.
    editBadge_->move(kAvatarSize - AvatarEditBadge::kSize, kAvatarSize - AvatarEditBadge::kSize);
    editBadge_->setVisible(options_.collapsed && badge_);
    // Index 0 keeps the circle above the chips, whether they were added before it or after.
    layout_->insertWidget(0, circle_, 0, Qt::AlignHCenter);
}

void AvatarChangeWidget::refreshForm()
{
    // The chips show whenever `badge_` is false. The edit badge also needs `collapsed`, so a form
    // that started open hides its chips on a tap without showing a badge.
    if (chips_)
        chips_->setVisible(!badge_);
    if (editBadge_)
        editBadge_->setVisible(options_.collapsed && badge_);
}

void AvatarChangeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The test uses the circle's bounding square, so its corners count as well, while a release
    // beside it in the widget does nothing.
    if (event->button() != Qt::LeftButton || !circle_
        || !circle_->geometry().contains(event->position().toPoint()))
        return;
    // With `collapsed` and buttons, taps alternate: `badge_` goes from true to false (chips shown)
    // and back to true. With `collapsed` but no buttons, the first tap only removes the badge, and
    // each later one rolls a random avatar.
    if (options_.collapsed && badge_) {
        badge_ = false;
    } else if (options_.showButtons) {
        badge_ = true;
    } else {
        randomAvatar();
        return;
    }
    refreshForm();
}

void AvatarChangeWidget::randomAvatar()
{
    if (!options_.confirmRandom || randomConfirmed_) {
        onRandomAvatar();
        return;
    }
    randomConfirmed_ = true;
    const S &s = S::current();
    const AppConfig &config = AppConfig::current();
    // The label shows rich text, so the translated texts and the configured values are escaped;
    // only the tags written here act as markup.
    auto *credit = new QLabel(s.random_avatar_change_tips().toHtmlEscaped()
        + QStringLiteral("<br><br>") + s.random_avatar_change_author_prefix().toHtmlEscaped()
        + QStringLiteral(" <a href=\"") + config.avatarAuthorUrl.toHtmlEscaped()
        + QStringLiteral("\">") + config.avatarAuthorName.toHtmlEscaped() + QStringLiteral("</a>")
        + s.random_avatar_change_author_suffix().toHtmlEscaped());
    credit->setTextFormat(Qt::RichText);
    credit->setWordWrap(true);
    connect(credit, &QLabel::linkActivated,
        [](const QString &url) { UrlOpener::openOrTell(QUrl(url)); });
    // The message itself stays empty because the label with the link takes its place. A cancelled
    // dialog leaves the avatar as it is.
    whenDone(showDialogReact(this, s.common_tips(), QString(),
                 { .barrierDismissible = false,
                     .messageWidget = credit,
                     .themeColor = AppTheme::current().colorScheme.error }),
        this, [this](bool confirmed) {
            if (confirmed)
                onRandomAvatar();
        });
}

void AvatarChangeWidget::onRandomAvatar()
{
    ++choice_; // an upload still running is overtaken
    setAddress(RandomAvatarGenerator::getRandomImageKey());
    if (options_.onChanged)
        options_.onChanged(address_);
}

void AvatarChangeWidget::startChooseImage()
{
    const std::optional<QString> path = ImageFileDialogs::current().pickImage(this);
    if (path)
        processImage(*path);
}

void AvatarChangeWidget::processImage(const QString &path)
{
    // The picture is chosen for the user signed in now: once he has signed out or another user
    // has signed in (while cropping or uploading), it is neither uploaded nor shown.
    const QString userId = session_.userId();
    whenDone(gotoPageForResult(this, new ImageCropPage(path, 720, 720)), this,
        [this, userId](const QVariant &cropped) {
            if (!cropped.isValid() || cropped.toString().isEmpty())
                return;
            if (session_.userId() != userId) {
                // No upload will take this cropped file any more, so it is removed here.
                QFile::remove(cropped.toString());
                return;
            }
            toast(S::current().avatar_uploading());
            // The newest choice wins: an upload answered after a later upload started, or after
            // a random avatar was rolled, is dropped.
            const quint64 choice = ++choice_;
            whenDone(RandomAvatarGenerator::uploadAvatar(userId, cropped.toString()), this,
                [this, choice, userId](const std::optional<QString> &address) {
                    // No address means that the upload gave no result: the present avatar stays
                    // and nothing is reported.
                    if (!address || choice != choice_ || session_.userId() != userId)
                        return;
                    setAddress(*address);
                    if (options_.onChanged)
                        options_.onChanged(address_);
                });
        });
}

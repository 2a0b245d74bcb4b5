/*
 * Builds the prompt card once and afterwards refreshes it in place. The constructor lays out the
 * welcome title, the feature rows, the two buttons and the note, then calls retranslate(),
 * applyTheme() and applyWindowSize() to fill in texts, styles and sizes. Language changes, theme
 * changes, resizes and showing the widget run the matching ones again. The feature table and the
 * list of built rows share one order, so an index into one fits the other.
 */
#include "gui/account/login_tips_widget.h"

#include "base/bill/submit_bill_args.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/user_info/user_info_page_args.h"
#include "base/utils/responsive.h"
#include "gui/kit/buttons.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QtMath>

#include <array>

namespace {

// The features an account brings, in the card's order: the icon and how its texts are read.
struct FeatureText
{
    const char *icon;
    // Member pointers instead of strings, so that retranslate() reads the text from whichever S is
    // current at that moment.
    QString (S::*title)() const;
    QString (S::*hint)() const;
};

// The constructor makes one row for each entry, and retranslate() uses a row's position to find
// its texts here, so the order of this table is also the order on screen.
const std::array<FeatureText, 4> kFeatures { {
    { ":/assets/icons/ic_tip_import.svg", &S::login_tip_cloud, &S::login_tip_cloud_hint },
    { ":/assets/icons/ic_tip_cloud.svg", &S::login_tip_offline, &S::login_tip_offline_hint },
    { ":/assets/icons/ic_tip_asset.svg", &S::asset_title, &S::login_tip_asset_hint },
    { ":/assets/icons/ic_tip_statistics.svg", &S::statistics_title, &S::login_tip_stat_hint },
} };

// The card behind the prompt: the theme's card colour, rounded corners.
class TipsCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The colour is read at paint time, so after a theme change a plain update() of the card is
    // enough.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::current().cardColor);
        p.drawRoundedRect(QRectF(rect()), Dimens::kRadiusLarge, Dimens::kRadiusLarge);
    }
};

} // namespace

// A feature icon: one of our monochrome SVGs, drawn in the theme's brand colour at a square size.
class LoginTipsWidget::TipIcon : public QWidget
{
public:
    explicit TipIcon(const QString &resource, QWidget *parent = nullptr)
        : QWidget(parent)
        , resource_(resource)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSide(LoginTipsWidget::kIconSize);
    }

    int side() const { return side_; }
    // The fixed size keeps the layout from stretching the icon. The picture is not redrawn here:
    // the next paint finds that its pixel size no longer fits and renders it again.
    void setSide(int side)
    {
        side_ = side;
        setFixedSize(side, side);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double ratio = devicePixelRatioF();
        const QColor tint = AppTheme::current().colorScheme.secondary;
        // Rounded up to whole device pixels: a side of 32 at a ratio of 1.25 gives 40, and 24 at
        // 1.3 gives 31.2, hence 32.
        const QSize pixels(qCeil(side_ * ratio), qCeil(side_ * ratio));
        // The SVG is rendered on the first paint, when picture_ is still empty, and again when the
        // pixel size or the tint differs. Other repaints reuse the picture.
        if (picture_.size() != pixels || tint_ != tint) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer(resource_).render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
            // SourceIn keeps the alpha of what the SVG painted and replaces its colour, so the
            // fill tints the shape and leaves the background transparent.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
            painter.end();
            // Set only after painting, since the steps above count in device pixels. With the
            // ratio in place, 48 pixels at 1.5 are drawn 32 units wide.
            image.setDevicePixelRatio(ratio);
            picture_ = image;
            tint_ = tint;
        }
        QPainter p(this);
        p.drawImage(QPointF(0, 0), picture_);
    }

private:
    QString resource_;
    int side_ = 0;
    QImage picture_;
    QColor tint_;
};

// Members are initialised in the order the class declares them, so card_ exists before cardLayout_
// is built on it. The labels and buttons are made without a parent and get card_ as theirs through
// its layout. The buttons start with empty texts, which retranslate() fills in.
LoginTipsWidget::LoginTipsWidget(QWidget *parent)
    : QWidget(parent)
    , card_(new TipsCard)
    , frame_(nullptr)
    , cardLayout_(new QVBoxLayout(card_))
    , welcome_(new QLabel)
    , login_(new ProcessButton(QString(), [] { openPage(LoginPageArgs {}); }))
    , try_(new NXSecondaryButton(QString(), [] { openPage(SubmitBillArgs {}); }))
    , note_(new QLabel)
{
    setObjectName(QStringLiteral("loginTipsCard"));
    card_->setObjectName(QStringLiteral("loginTipsCardFrame"));
    cardLayout_->setContentsMargins(20, 24, 20, 20);
    cardLayout_->setSpacing(0);

    welcome_->setWordWrap(true);
    cardLayout_->addWidget(welcome_);

    rows_ = new QVBoxLayout;
    rows_->setSpacing(20);
    for (const FeatureText &text : kFeatures) {
        Feature feature { new TipIcon(QString::fromLatin1(text.icon)), new QLabel, new QLabel };
        feature.title->setWordWrap(true);
        feature.hint->setWordWrap(true);
        auto *row = new QHBoxLayout;
        row->setSpacing(14);
        row->addWidget(feature.icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(feature.title);
        texts->addWidget(feature.hint);
        row->addLayout(texts, 1);
        rows_->addLayout(row);
        features_ << feature;
    }
    cardLayout_->addLayout(rows_);
    cardLayout_->addSpacing(28);

    cardLayout_->addWidget(login_);
    cardLayout_->addSpacing(12);
    try_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    try_->setFocusPolicy(Qt::StrongFocus);
    cardLayout_->addWidget(try_);
    cardLayout_->addSpacing(16);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignCenter);
    cardLayout_->addWidget(note_);

    frame_ = new WidthResponsiveFrame(card_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
    layout->addStretch(1); // given more height than it needs, the card keeps its own

    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { applyTheme(); });
    retranslate();
    applyTheme();
    applyWindowSize();
}

int LoginTipsWidget::iconSize() const
{
    // applyWindowSize() gives all icons the same side, so the first one speaks for the rest.
    // first() needs a non-empty list, which the constructor provides.
    return features_.first().icon->side();
}

QStringList LoginTipsWidget::featureTitles() const
{
    QStringList titles;
    for (const Feature &feature : features_)
        titles << feature.title->text();
    return titles;
}

void LoginTipsWidget::retranslate()
{
    const S &s = S::current();
    welcome_->setText(s.common_welcome_for_small());
    for (qsizetype i = 0; i < features_.size(); ++i) {
        features_[i].title->setText((s.*kFeatures[i].title)());
        features_[i].hint->setText((s.*kFeatures[i].hint)());
    }
    login_->setText(s.login_tip_now());
    try_->setText(s.login_tip_try());
    note_->setText(s.login_tip_without_login_hint());
    // New texts can change the buttons' size hints, so the layout is told to ask for them again.
    login_->updateGeometry();
    try_->updateGeometry();
}

void LoginTipsWidget::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    // A copy, so the changed size and weight stay with this card and the shared theme keeps its
    // own.
    TextStyle welcome = theme.titleLarge;
    welcome.pixelSize = 22;
    welcome.weight = QFont::Bold;
    styleText(welcome_, welcome);
    TextStyle title = theme.titleMedium;
    title.weight = QFont::Bold;
    for (const Feature &feature : std::as_const(features_)) {
        styleText(feature.title, title);
        styleText(feature.hint, theme.bodySmall);
        feature.icon->update();
    }
    styleText(note_, theme.bodySmall);
    card_->update();
}

void LoginTipsWidget::applyWindowSize()
{
    const bool small = Responsive::isSmallPhone(windowSizeOf(this));
    // small_ is empty before the first call, so that call goes through for either variant; later
    // ones do so only when the variant changes. Resizing calls this repeatedly, and the changes
    // below can themselves cause a new layout, so the early return also keeps that from repeating.
    if (small_ && *small_ == small)
        return;
    small_ = small;
    // The title opens the card on small windows, with a gap before the features.
    welcome_->setVisible(small);
    cardLayout_->setContentsMargins(
        small ? 16 : 20, small ? 20 : 24, small ? 16 : 20, small ? 16 : 20);
    // The gap belongs to the rows' own margin, so it goes away together with the hidden title on
    // wide windows.
    rows_->setContentsMargins(0, small ? 20 : 0, 0, 0);
    for (const Feature &feature : std::as_const(features_))
        feature.icon->setSide(small ? kSmallIconSize : kIconSize);
}

void LoginTipsWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void LoginTipsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWindowSize();
}

void LoginTipsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Moving the card into a window under the application's style sheet polishes its labels
    // again, which puts back the fonts and colours they had before they were styled.
    applyTheme();
    applyWindowSize();
}

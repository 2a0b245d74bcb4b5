/*
 * Builds a guide of three sliding pages with a bar of controls beneath it, and on the last page
 * hands over to the page that initialises asset records. The state everything shares is index_:
 * the next button, the dots and the page view's own change signal write it, and updateBar() then
 * brings the button text and the dots in line. The page contents come from a free function that
 * the page view calls with an index. The bar's buttons are created without text and receive it
 * from retranslate() and updateBar().
 */
#include "gui/asset_record/asset_record_setting_page.h"

#include "base/intl/s.h"
#include "gui/asset_record/asset_record_init_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/page_view.h"
#include "gui/kit/tappable.h"
#include "gui/kit/themed_label.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// Painting and hit testing both use these two sizes, so dot i starts at x = 4 + 16 * i in each.
constexpr int kDotSize = 8;
constexpr int kDotGap = 8;

// The three dots under the guide: the current one in the secondary colour, the others in the
// hint colour at 30 %; a click on a dot reports its index.
class GuideDots : public QWidget
{
public:
    // With three dots the width is 24 + 16 + 8 = 48: the dots, the two gaps between them and 4
    // pixels free at each end, the same 4 that paintEvent() adds as its offset.
    GuideDots(int count, std::function<void(int)> onTap)
        : count_(count)
        , onTap_(std::move(onTap))
    {
        guardOwnDoubleClicks(this);
        setFixedSize(count * kDotSize + (count - 1) * kDotGap + 8, 24);
        setCursor(Qt::PointingHandCursor);
    }
    // Changes only the highlight and does not call onTap_, so the page can set the current dot
    // after a tap without starting another page change.
    void setCurrent(int index)
    {
        current_ = index;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeData &theme = AppTheme::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < count_; ++i) {
            QColor color = theme.hintColor;
            if (i == current_)
                color = theme.colorScheme.secondary;
            else
                color.setAlphaF(0.3);
            painter.setBrush(color);
            painter.drawEllipse(QRectF(
                4 + i * (kDotSize + kDotGap), (height() - kDotSize) / 2.0, kDotSize, kDotSize));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Half a gap is added so that each dot owns the space around it as well, in slots 16
        // pixels wide. With three dots, x = 18 gives (18 - 4 + 4) / 16 = 1, the second dot,
        // although that dot is painted from 20 to 28. A release at x = 48 gives 3, which the range
        // check drops.
        const int index = int((event->position().x() - 4 + kDotGap / 2.0) / (kDotSize + kDotGap));
        if (index >= 0 && index < count_ && onTap_)
            onTap_(index);
    }

private:
    int count_;
    int current_ = 0;
    std::function<void(int)> onTap_;
};

// A colour of the theme in use, read again after every theme change.
using ThemeColor = QColor (*)(const ThemeData &);

QColor mainText(const ThemeData &theme)
{
    return theme.textMain;
}
QColor hintText(const ThemeData &theme)
{
    return theme.hintColor;
}
QColor accentText(const ThemeData &theme)
{
    return theme.colorScheme.secondary;
}

// The style is passed as a function rather than a value, so the colour is looked up in the current
// theme when the function runs. The label has no parent yet; the layout it is added to provides
// one.
QLabel *guideText(
    const QString &text, ThemeColor color = mainText, bool bold = false, int size = 15)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    bindTextStyle(label, [color, bold, size] {
        return TextStyle { .pixelSize = size,
            .weight = bold ? QFont::Bold : QFont::Normal,
            .color = color(AppTheme::current()) };
    });
    return label;
}

// The text colour sits in a style sheet, a fixed string that does not follow the theme by itself,
// so it is written once here and again on each theme change. The font is taken from the theme
// once, at creation.
QPushButton *textButton(const QString &text, ThemeColor color)
{
    auto *button = new QPushButton(text);
    guardOwnDoubleClicks(button);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = AppTheme::current().bodyLarge.font();
    font.setBold(true);
    button->setFont(font);
    // Captures by value, because the copy held by the connection runs long after this function has
    // returned.
    const auto paint = [button, color] {
        button->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;padding:8px 16px}")
                                  .arg(color(AppTheme::current()).name()));
    };
    paint();
    // The button is the context object of the connection, so the connection ends with the button
    // and the lambda cannot run on a deleted one.
    QObject::connect(&AppTheme::instance(), &AppTheme::changed, button, paint);
    return button;
}

} // namespace

// Fits the picture into 600 x 150 with its proportions kept, then renders it at twice that size.
// An SVG of 300 x 200 is scaled by 0.75 to 225 x 150 and drawn into a pixmap of 450 x 300 that
// still counts as 225 x 150 in the layout.
QLabel *assetRecordGuidePicture(const QString &path)
{
    auto *label = new QLabel;
    QSvgRenderer svg(path);
    const QSize size = svg.defaultSize().scaled(QSize(600, 150), Qt::KeepAspectRatio);
    QPixmap pixmap(size * 2);
    // Must be set before the painter is created: from then on painting uses logical coordinates,
    // which is why the target rectangle below is size and not size * 2.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter, QRectF(QPointF(0, 0), size));
    // Painting has to be finished before the label takes the pixmap.
    painter.end();
    label->setPixmap(pixmap);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(150);
    return label;
}

// The index goes straight into the picture and title arrays, so it must be 0, 1 or 2; the page
// view gets kPageCount as its count and keeps to that. A further page needs a new entry in both
// arrays, a branch for its texts and a higher kPageCount.
QWidget *buildAssetRecordGuidePage(int index)
{
    const S &s = S::current();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The texts stand in a column of a readable width, centred under the picture: on a wide
    // window they would otherwise run from the left edge while the picture stands in the middle.
    auto *outer = new QWidget;
    auto *centring = new QHBoxLayout(outer);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("assetRecordGuideColumn"));
    content->setMaximumWidth(kAssetRecordGuideWidth);
    centring->addStretch(1);
    // The large factor gives the column nearly all the width until it reaches its maximum; what is
    // left over then goes to the two stretches. In a window 1000 wide the column stops at 720 and
    // about 140 remain on each side.
    centring->addWidget(content, 100);
    centring->addStretch(1);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(40, 32, 40, 24);
    column->setSpacing(12);
    static const char *const pictures[] = { ":/assets/icons/asset_record_guide_start.svg",
        ":/assets/icons/asset_record_guide_balance_sheet.svg",
        ":/assets/icons/asset_record_guide_asset_line.svg" };
    column->addWidget(assetRecordGuidePicture(QString::fromLatin1(pictures[index])));
    const QString titles[]
        = { s.asset_record_welcome(), s.balance_sheet_title_guide(), s.asset_line() };
    column->addWidget(guideText(titles[index], mainText, true, 24));
    if (index == 0) {
        column->addWidget(guideText(s.asset_record_guide_1()));
    } else if (index == 1) {
        column->addWidget(guideText(s.balance_sheet_wiki()));
        const QPair<QString, QString> pairs[] = {
            { s.balance_sheet_asset(), s.balance_sheet_asset_hint() },
            { s.balance_sheet_liability(), s.balance_sheet_liability_hint() },
            { s.balance_sheet_simplify(), s.balance_sheet_simplify_hint() },
        };
        for (const auto &[heading, text] : pairs) {
            column->addWidget(guideText(heading, mainText, true));
            column->addWidget(guideText(text, hintText));
        }
        // The strings are fetched at the tap, so the sheet opens in the language in use at that
        // moment. The captured scroll area becomes an ancestor of this label through setWidget()
        // below, so it is still there whenever the label can be tapped.
        auto *demo = new Tappable<QLabel>([scroll] {
            const S &t = S::current();
            showSheet(scroll,
                new SimpleTipsSheet(t.balance_sheet_title_guide(), t.balance_sheet_wiki_origin()));
        });
        demo->setText(s.balance_sheet_demo());
        demo->setObjectName(QStringLiteral("balanceSheetDemo"));
        demo->setCursor(Qt::PointingHandCursor);
        bindTextStyle(demo, [] {
            TextStyle style = AppTheme::current().bodyLarge;
            style.weight = QFont::Bold;
            style.color = AppTheme::current().colorScheme.secondary;
            return style;
        });
        column->addWidget(demo);
    } else {
        column->addWidget(guideText(s.asset_line_wiki_1()));
        column->addWidget(guideText(s.asset_line_wiki_2()));
    }
    column->addStretch();
    // The scroll area takes ownership of outer and with it of the whole column. The scroll area
    // itself is returned without a parent, for the caller to place.
    scroll->setWidget(outer);
    return scroll;
}

// The session is kept as a reference, so it must outlive this page.
AssetRecordSettingPage::AssetRecordSettingPage(
    QString userId, std::function<void()> onReady, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , userId_(std::move(userId))
    , onReady_(std::move(onReady))
    , session_(session)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The bar lets the page's canvas show, in whichever theme is in use.
    column->addWidget(NXAppBar::build(QString(),
        { .automaticallyImplyLeading = false, .backgroundColor = QColor(Qt::transparent) }));
    pages_ = new NXPageView(kPageCount, [](int index) { return buildAssetRecordGuidePage(index); });
    connect(pages_, &NXPageView::pageChanged, this, [this](int index) { onPageChanged(index); });
    column->addWidget(pages_, 1);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 16, 16);
    bar->addStretch();
    auto *close = textButton(QString(), hintText);
    connect(close, &QPushButton::clicked, this, [this] { closePage(); });
    close_ = close;
    bar->addWidget(close_);
    bar->addSpacing(24);
    auto *dots = new GuideDots(kPageCount, [this](int index) { moveToPage(index); });
    // Stored as a plain QWidget because GuideDots is known only inside this source file;
    // updateBar() casts it back.
    dots_ = dots;
    bar->addWidget(dots_);
    bar->addSpacing(24);
    auto *next = textButton(QString(), accentText);
    connect(next, &QPushButton::clicked, this, [this] {
        // With three pages, 0 and 1 move on and 2 ends the guide.
        if (index_ < kPageCount - 1) {
            gotoNextPage();
            return;
        }
        // Close the guide, then the initialisation continues with the callback.
        QWidget *root = Navigator::root();
        std::function<void()> onReady = onReady_;
        UserSession &session = session_;
        closePage();
        ::gotoPage(root, new AssetRecordInitPage(userId_, onReady, session));
    });
    next_ = next;
    bar->addWidget(next_);
    bar->addStretch();
    column->addLayout(bar);
}

// Does nothing on the last page, so a direct call cannot run past the end; finishing the guide is
// left to the button's handler.
void AssetRecordSettingPage::gotoNextPage()
{
    if (index_ >= kPageCount - 1)
        return;
    // The index changes before the slide starts, so the button text and the dots switch at once
    // and do not wait for the animation.
    ++index_;
    pages_->animateToPage(index_);
    updateBar();
}

void AssetRecordSettingPage::moveToPage(int index)
{
    // A tap on the current dot stops here as well, so it starts no animation.
    if (index < 0 || index >= kPageCount || index == index_)
        return;
    index_ = index;
    pages_->animateToPage(index_);
    updateBar();
}

// Only records the page the view reports and refreshes the bar. It must not call animateToPage(),
// or a report from the view would start a new slide.
void AssetRecordSettingPage::onPageChanged(int index)
{
    index_ = index;
    updateBar();
}

void AssetRecordSettingPage::retranslate()
{
    close_->setText(S::current().common_close());
    updateBar();
}

// Relies on index_ being up to date, so callers set it first. The cast holds because the
// constructor assigns dots_ a GuideDots and nothing else changes it.
void AssetRecordSettingPage::updateBar()
{
    const S &s = S::current();
    next_->setText(index_ < kPageCount - 1 ? s.common_next() : s.asset_record_start());
    static_cast<GuideDots *>(dots_)->setCurrent(index_);
}

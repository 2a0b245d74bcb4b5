/*
 * Fills a scrolling grid with the covers a book can take and reports what the user picks. The
 * sheet loads the stored list and the server's through `refreshStored`; a list that arrives passes
 * `onGetData`, which replaces the whole grid body with fresh cells. A cell asks the image cache
 * for its picture once it has a size, paints a placeholder until then, and runs the callback it
 * was built with when tapped. The cells hold no choice themselves, so a rebuild loses nothing but
 * pictures that are then asked for again.
 */
#include "gui/book/choose_book_cover_sheet.h"

#include "base/book/book_type_cover_lists.h"
#include "base/book/user_session.h"
#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/network/api/book_api.h"
#include "base/records/book.h"
#include "gui/image/upload_image_tips_sheet.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/own_double_click.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>

namespace {

constexpr int kGap = 8;
constexpr double kRadius = 8;

bool &networkImagesEnabled()
{
    // One switch for the whole process. It is read at each request, so a change touches later
    // requests only, not pictures already shown.
    static bool enabled = true;
    return enabled;
}

} // namespace

BookCoverCell::BookCoverCell(Kind kind, QString url, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , kind_(kind)
    , url_(std::move(url))
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    // The layout takes the height from `heightForWidth`, so the cells keep their shape when the
    // sheet is resized.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void BookCoverCell::setNetworkImagesEnabled(bool enabled)
{
    networkImagesEnabled() = enabled;
}

void BookCoverCell::tap()
{
    if (onTap_)
        onTap_();
}

int BookCoverCell::heightForWidth(int width) const
{
    // A cell 174 wide gets 174 / 2.4785714 = 70.2, rounded to 70.
    return qRound(width / kAspectRatio);
}

QSize BookCoverCell::sizeHint() const
{
    return { 174, heightForWidth(174) };
}

void BookCoverCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The size is known only here, so this is where the first request starts too.
    requestImage();
}

// Asks for the picture at the cell's present size in device pixels: a cell of 174 x 70 at a ratio
// of 2 asks for 348 x 140. A plain card, an empty url or a cell without an area asks for nothing.
void BookCoverCell::requestImage()
{
    if (kind_ == Kind::Plain || url_.isEmpty() || width() <= 0 || height() <= 0)
        return;
    // Paths under "assets/" are still requested with the switch off.
    if (!networkImagesEnabled() && !url_.startsWith(QLatin1String("assets/")))
        return;
    // Decoded at the cell's size in device pixels.
    const QSize pixels = (QSizeF(QWidget::size()) * devicePixelRatioF()).toSize();
    if (pixels == requested_)
        return;
    // Noted before the answer comes, so another resize event with the same size starts no second
    // request.
    requested_ = pixels;
    // `rebuildGrid` can replace this cell while its picture is on the way; the guarded pointer
    // makes a late answer end without effect.
    QPointer<BookCoverCell> self(this);
    NetworkImageCache::instance().requestFilled(url_, pixels, this, [self](const QImage &image) {
        if (!self)
            return;
        self->image_ = image;
        self->update();
    });
}

void BookCoverCell::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border pen is 2 wide and centred on the path, so it reaches 1 beyond it; the inset of 1
    // keeps it inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(box, kRadius, kRadius);
    TextStyle style = theme.bodyMedium;
    style.weight = QFont::Bold;
    // Drawn and left before the clip is set, since clipping to the same path would cut off the
    // outer half of the border.
    if (kind_ == Kind::Plain) {
        painter.fillPath(clip, theme.cardColor);
        painter.setPen(QPen(theme.dividerColor, 2));
        painter.drawPath(clip);
        painter.setPen(theme.textMain);
        painter.setFont(style.font());
        painter.drawText(box, Qt::AlignCenter, S::current().book_cover_empty());
        return;
    }
    painter.setClipPath(clip);
    // Stays visible as the placeholder while `image_` is null.
    painter.fillRect(box, theme.dividerColor);
    if (!image_.isNull())
        NetworkImageWrapper::paintCover(&painter, box, image_);
    if (kind_ == Kind::OwnImage) {
        // Painted over the picture to keep the white text readable; 153 of 255 is 60 %.
        painter.fillRect(box, QColor(0, 0, 0, 153));
        painter.setPen(Qt::white);
        painter.setFont(style.font());
        painter.drawText(box, Qt::AlignCenter, S::current().upload_image());
    }
}

void BookCoverCell::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the cell cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

ChooseBookCoverSheet::ChooseBookCoverSheet(std::function<void(const QString &)> onChoose,
    std::function<void()> onCustomImage, UserSession &session, Database *db, QWidget *parent)
    : AbsListSheet<QString>({}, std::nullopt, parent)
    , onChoose_(std::move(onChoose))
    , onCustomImage_(std::move(onCustomImage))
    , session_(session)
    , db_(db)
{
    setObjectName(QStringLiteral("chooseBookCoverSheet"));
}

QSize ChooseBookCoverSheet::sizeHint() const
{
    return { 400, 420 };
}

// Empty until `buildListWidget` has run. The order is the one in which `rebuildGrid` added the
// cells, because the layout makes the body their parent one after the other.
QList<BookCoverCell *> ChooseBookCoverSheet::cells() const
{
    if (!scroll_ || !scroll_->widget())
        return {};
    return scroll_->widget()->findChildren<BookCoverCell *>(Qt::FindDirectChildrenOnly);
}

QWidget *ChooseBookCoverSheet::buildListWidget()
{
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("coverGrid"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setMinimumHeight(240);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"
                       "QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Needs `scroll_` set above, as `rebuildGrid` returns at once without it.
    rebuildGrid();
    return scroll_;
}

void ChooseBookCoverSheet::startLoad()
{
    namespace Lists = BookTypeCoverLists;
    // The steps capture the database pointer and not the sheet, so running them does not reach
    // back into it.
    refreshStored({
        .read = [db = db_] { return Lists::loadLocalCovers(db); },
        .remote = [] { return BookAPI::coverList(); },
        .store = [db = db_](const QStringList &covers) { Lists::storeCovers(covers, db); },
        .stampKey = QString::fromLatin1(Lists::kCoverStampKey),
        .spanMs = Lists::kCoverRefreshMs,
        .askedBy = session_.asker(),
        .what = "book covers",
    });
}

ListSheetRow ChooseBookCoverSheet::buildItem(const QString &, int) const
{
    // The covers are cells of the grid; the list model is not shown.
    return {};
}

void ChooseBookCoverSheet::onGetData(const List &list)
{
    // The base goes first: `rebuildGrid` reads `items()`, not `list`.
    AbsListSheet<QString>::onGetData(list);
    if (isStarted() && list)
        rebuildGrid();
}

// Builds a new body instead of changing the old one: `setWidget` deletes the previous body
// together with its cells.
void ChooseBookCoverSheet::rebuildGrid()
{
    if (!scroll_)
        return;
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(kGap, kGap, kGap, kGap);
    grid->setSpacing(kGap);
    grid->setAlignment(Qt::AlignTop);
    if (!items().isEmpty()) {
        QList<BookCoverCell *> cells;
        cells << new BookCoverCell(BookCoverCell::Kind::OwnImage,
            Book::customCoverBg(ServerHostConfig::getResUrl(QString())),
            [this] { openUploadTips(); });
        cells << new BookCoverCell(BookCoverCell::Kind::Plain, QStringLiteral("-"), [this] {
            if (onChoose_)
                onChoose_(QStringLiteral("-"));
        });
        for (const QString &cover : items()) {
            // `cover` is captured by value, since the loop variable refers into the list, which a
            // later load may replace.
            cells << new BookCoverCell(BookCoverCell::Kind::Cover, cover, [this, cover] {
                if (onChoose_)
                    onChoose_(cover);
            });
        }
        // Two cells a row: index 0 (own image) and 1 (plain card) fill row 0, the first cover has
        // index 2 and lands in row 1, column 0.
        for (int i = 0; i < cells.size(); ++i)
            grid->addWidget(cells[i], i / 2, i % 2);
        // Equal stretch keeps both columns the same width.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
    scroll_->setWidget(body);
}

void ChooseBookCoverSheet::openUploadTips()
{
    // "Got it" closes the tips sheet, then runs the road; this sheet stays open.
    showSheet(this, new UploadImageTipsSheet([onCustomImage = onCustomImage_] {
        if (onCustomImage)
            onCustomImage();
    }));
}

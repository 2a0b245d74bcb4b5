/*
 * Shows the stored log lines of one user as cards, with chips to filter them by tag.
 * UserLogPresenter owns the data: the page watches its logs, tags, chosen tag and load state, and
 * a tap on a chip only calls chooseTag, after which the watchers redraw. UserLogListModel holds
 * the lines, and UserLogItemDelegate measures and paints them, so its sizeHint and paint must
 * agree on each distance. showState decides which of the list, empty hint, error and indicator is
 * visible.
 */
#include "gui/userlog/user_log_page.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/texts/clipboard.h"
#include "base/userlog/user_log_presenter.h"
#include "base/utils/date_utils.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/flow_layout.h"
#include "gui/kit/row_list_view.h"
#include "gui/theme/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr int kLogGap = 12; // between two lines
constexpr int kLogPadding = 12; // inside a card
constexpr int kLogSide = 12; // the list's sides
constexpr int kBadgeHeight = 18;

// The height of `text` wrapped at `width` in `font`.
int logTextHeight(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // The width is kept at 1 or more for a list that is still very narrow, and the tall rectangle
    // leaves the height free. The wrap flags must equal those in paint, or long messages would be
    // cut off or leave a gap.
    return metrics
        .boundingRect(
            QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
        .height();
}

// Used for both measuring and painting the tag line, so the two cannot drift apart.
QFont tagFont()
{
    QFont font = AppTheme::current().bodySmall.font();
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

void UserLogListModel::setLogs(QList<UserLog> logs)
{
    // The whole list is replaced, so the view drops its old indexes; changing logs_ outside the
    // begin and end calls would leave it with stale rows.
    beginResetModel();
    logs_ = std::move(logs);
    endResetModel();
}

int UserLogListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(logs_.size());
}

QVariant UserLogListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= logs_.size())
        return {};
    const UserLog &log = logs_[index.row()];
    if (role == Qt::DisplayRole)
        return log.message;
    return {};
}

QString UserLogItemDelegate::timeText(qint64 ms)
{
    // Rounds down for times before 1970 too, where plain division would round towards zero: 1999
    // gives 1, -1 gives -1, -1000 gives -1 and -1001 gives -2.
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return time2DateTime(seconds);
}

QSize UserLogItemDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast is unchecked, so this delegate may only serve a view whose model is a
    // UserLogListModel itself, without a proxy between them.
    const UserLog &log = static_cast<const UserLogListModel *>(index.model())->logs()[index.row()];
    const ThemeData &theme = AppTheme::current();
    // Must come out as the inner width in paint: a row 360 wide leaves 360 - 24 - 24 = 312 for the
    // text.
    const int inner = option.rect.width() - 2 * kLogSide - 2 * kLogPadding;
    // Without a tag the card is 12 + 18 + 6 + 12 = 48 plus the text height; a tag adds its font
    // height and 4.
    int height = kLogPadding + kBadgeHeight + 6;
    if (!log.tag.isEmpty())
        height += QFontMetrics(tagFont()).height() + 4;
    height += logTextHeight(log.message, theme.bodyMedium.font(), inner) + kLogPadding;
    // The last row has 48 of free space below its card in place of 12. That space is part of the
    // row, so paint has to take the same amount off again.
    const bool last = index.row() == index.model()->rowCount() - 1;
    return QSize(option.rect.width(), height + (last ? 48 : kLogGap));
}

void UserLogItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const UserLog &log = static_cast<const UserLogListModel *>(index.model())->logs()[index.row()];
    const ThemeData &theme = AppTheme::current();
    // The view uses one painter for many rows, so the font, pen, brush and hint set here are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool last = index.row() == index.model()->rowCount() - 1;
    const QRect card = option.rect.adjusted(kLogSide, 0, -kLogSide, last ? -48 : -kLogGap);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.cardColor);
    painter->drawRoundedRect(card, 8, 8);

    const QRect inner = card.adjusted(kLogPadding, kLogPadding, -kLogPadding, -kLogPadding);
    QFont small = theme.bodySmall.font();
    painter->setFont(small);
    const QString number = QString::number(index.row() + 1);
    // A narrow number keeps the badge at 18 by 18, a full circle: 7 wide gives 17, raised to 18.
    // One that is 20 wide gives a pill of 30.
    const int badgeWidth
        = std::max(kBadgeHeight, QFontMetrics(small).horizontalAdvance(number) + 10);
    const QRect badge(inner.left(), inner.top(), badgeWidth, kBadgeHeight);
    QColor badgeColor = theme.colorScheme.secondary;
    badgeColor.setAlphaF(0.15);
    painter->setBrush(badgeColor);
    painter->drawRoundedRect(badge, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
    painter->setPen(theme.colorScheme.secondary);
    painter->drawText(badge, Qt::AlignCenter, number);
    painter->setPen(theme.hintColor);
    painter->drawText(QRect(badge.right() + 8, badge.top(), inner.width(), kBadgeHeight),
        Qt::AlignVCenter | Qt::AlignLeft, timeText(log.time));

    // QRect::bottom is the last row of pixels inside, hence the 1; the 6 is the gap counted in
    // sizeHint.
    int y = badge.bottom() + 1 + 6;
    if (!log.tag.isEmpty()) {
        painter->setFont(tagFont());
        painter->setPen(theme.colorScheme.onSurface);
        const int h = QFontMetrics(tagFont()).height();
        painter->drawText(QRect(inner.left(), y, inner.width(), h),
            Qt::AlignLeft | Qt::AlignVCenter, QLatin1Char('#') + log.tag);
        y += h + 4;
    }
    painter->setFont(theme.bodyMedium.font());
    painter->setPen(theme.colorScheme.onSurface);
    // The height left here is exactly what logTextHeight measured, since the parts above use up
    // the rest of the card.
    painter->drawText(QRect(inner.left(), y, inner.width(), inner.bottom() - y + 1),
        Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop, log.message);
    painter->restore();
}

// The presenter gets the user id once, at construction, so the page keeps to that user's lines.
UserLogPage::UserLogPage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new UserLogPresenter(db, session.userId(), this))
    , bar_(NXAppBar::build(QString(), { .tapScrollToTop = true }))
    , chips_(new QWidget)
    , chipFlow_(new FlowLayout(chips_, 8, 8))
    , list_(new QListView)
    , model_(new UserLogListModel(this))
    , empty_(new EmptyListHintWidget)
    , error_(new QLabel(QStringLiteral("ERROR")))
    , busy_(new ActivityIndicator(12))
{
    setObjectName(QStringLiteral("userLogPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    chipFlow_->setContentsMargins(kLogSide, 12, kLogSide, 12);
    layout->addWidget(chips_);
    list_->setModel(model_);
    // A view does not take ownership of its delegate; the list is given as parent so that it is
    // deleted with it.
    list_->setItemDelegate(new UserLogItemDelegate(list_));
    setUpRowList(list_);
    list_->setResizeMode(QListView::Adjust);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(list_, &QListView::clicked, this,
        [this](const QModelIndex &index) { tapLine(index.row()); });
    // The list, hint and error each take the same stretch, as does the indicator, so whichever
    // showState leaves visible fills the space under the chips.
    layout->addWidget(list_, 1);
    layout->addWidget(empty_, 1);
    error_->setAlignment(Qt::AlignCenter);
    layout->addWidget(error_, 1);
    layout->addWidget(busy_, 1, Qt::AlignCenter);
    chips_->hide();
    empty_->hide();
    error_->hide();
}

void UserLogPage::tapLine(int row)
{
    // Copies the message alone, without its tag or time; a row outside the list is ignored.
    if (row >= 0 && row < model_->logs().size())
        copyToClipboard(model_->logs()[row].message);
}

void UserLogPage::onStart()
{
    // The watchers are set before load, so no change it makes is missed. The model is filled
    // before showState, which reads its row count to choose between list and hint.
    presenter_->logs.watch(this, [this](const QList<UserLog> &logs) {
        model_->setLogs(logs);
        showState();
    });
    presenter_->tags.watch(this, [this](const QStringList &) { showChips(); });
    presenter_->selectTag.watch(this, [this](const QString &) { showChips(); });
    presenter_->loadState().watch(this, [this](const LoadState &) { showState(); });
    presenter_->load();
}

void UserLogPage::retranslate()
{
    bar_->setTitle(S::current().user_log_title());
    // The first chip carries a translated word, so a language change has to rebuild the row.
    showChips();
}

void UserLogPage::showChips()
{
    // The chip chosen by Return or Space keeps the keys as the chips are made anew (given back
    // by `showState` once the chips show).
    const KeysOnRebuiltRow<QString> keys(this, chipsByTag_);
    // Several rebuilds can happen before the chips show again. A later one finds no chip with the
    // keys, and its empty note must not replace the earlier one that did.
    if (keys.noted() || !chipKeys_)
        chipKeys_ = keys;
    // The note above has to be taken first, as it looks up the focused chip among those deleted
    // here. The list and the hash are cleared together because both point to the same chips.
    qDeleteAll(chipButtons_);
    chipButtons_.clear();
    chipsByTag_.clear();
    const QString chosen = presenter_->selectTag.get();
    // The empty entry stands for all lines; it comes first and is marked while the chosen tag is
    // empty.
    QStringList entries { QString() };
    entries += presenter_->tags.get();
    for (const QString &tag : entries) {
        const QString text = QLatin1Char('#') + (tag.isEmpty() ? S::current().all() : tag);
        auto *chip = new NXChoiceChip(text, [this, tag] { presenter_->chooseTag(tag); },
            { .bordered = true, .radius = 16, .height = 30, .fontSize = 13 });
        chip->setMarked(tag == chosen);
        chipFlow_->addWidget(chip);
        chipButtons_.append(chip);
        chipsByTag_.insert(tag, chip);
    }
    showState();
}

void UserLogPage::showState()
{
    const LoadState &state = presenter_->loadState().get();
    const bool loaded = state.isLoaded();
    // The idle state counts as busy, so the indicator also shows before loading has begun.
    busy_->setVisible(state.isLoading() || state.isIdle());
    error_->setVisible(state.hasFailed());
    const bool chipsShown = loaded && presenter_->showsChips();
    // Chips hidden while the chosen tag's lines load: a chip with the keys would pass them on
    // down the Tab chain (to the back button); they wait with the page.
    if (!chipsShown && holdsKeys(chips_))
        chipKeys_ = KeysOnRebuiltRow<QString>(this, chipsByTag_);
    // Hiding comes after the keys are noted, because Qt moves the focus on as soon as the focused
    // widget is hidden.
    chips_->setVisible(chipsShown);
    if (chipKeys_ && chipsShown) {
        for (QWidget *chip : std::as_const(chipButtons_))
            chip->show(); // now, not on the layout's next turn: a chip may take the keys
        // Unless the keys went elsewhere meanwhile.
        if (holdsKeys(this) && QApplication::focusWidget() == this)
            chipKeys_->restore(chipsByTag_);
        // The note is dropped even if it was not used; kept, it could pull the focus back to a
        // chip at some later redraw.
        chipKeys_.reset();
    }
    // Both need a finished load, so an empty model during loading or after a failure does not
    // bring up the empty hint.
    list_->setVisible(loaded && model_->rowCount() > 0);
    empty_->setVisible(loaded && model_->rowCount() == 0);
}

/*
 * Shows the tag groups, or the tags of one group, as a draggable list and lets the user save or
 * cancel the new order. The order lives in the presenter: the model reads each row from it, and a
 * drag goes from the list through `moveRow` to the presenter. Changes come back through the
 * watched values, which reset the model, show the bottom bar once the order differs and turn Save
 * into a spinner. The watches are set up in `onStart`, before the load is queued.
 */
#include "gui/tags/tag_sort_page.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/tags/tag_manage_presenter.h"
#include "gui/category/category_sort_list_view.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/tag_widget.h"
#include "gui/theme/app_theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

// The rows of a tag sort page: group names in bold, or tags as large tinted chips.
class TagSortModel : public CategorySortModel
{
public:
    explicit TagSortModel(TagSortPresenter *presenter, QObject *parent)
        : CategorySortModel(parent)
        , presenter_(presenter)
    { }

    // The model stores no rows, so nothing happens between begin and end. The reset just tells the
    // view to ask again for the count and the contents, which come straight from the presenter.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    int itemCount() const override { return presenter_->count(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The footer row that the base class knows of is no tag or group; looking up a name for it
        // would index past the presenter's list.
        if (!index.isValid() || isFooter(index.row()))
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return nameAt(index.row());
        return {};
    }
    // `row` must be below `itemCount()`, as `at` does not accept an index out of range.
    QString nameAt(int row) const
    {
        return presenter_->kind() == TagSortPresenter::Kind::Groups
            ? presenter_->groups.get().at(row).name
            : presenter_->tags.get().at(row).name;
    }
    void paintItem(QPainter *painter, const QRect &rect, int row) const override
    {
        painter->save();
        const ThemeData &theme = AppTheme::current();
        painter->fillRect(rect, theme.cardColor);
        // The right side is kept free for the drag handle, so long names are elided and chips cut
        // before they reach it.
        const QRect content = rect.adjusted(16, 0, -CategorySortListView::kHandleWidth, 0);
        if (presenter_->kind() == TagSortPresenter::Kind::Groups) {
            TextStyle bold = theme.bodyLarge;
            bold.weight = QFont::Bold;
            painter->setFont(bold.font());
            painter->setPen(theme.textMain);
            painter->drawText(content, Qt::AlignVCenter | Qt::AlignLeft,
                painter->fontMetrics().elidedText(nameAt(row), Qt::ElideRight, content.width()));
        } else {
            const Tag &tag = presenter_->tags.get().at(row);
            QSize chip = TagWidget::chipSize(tag.name, TagWidgetSize::Large);
            chip.setWidth(std::min(chip.width(), content.width()));
            // QRect's centre rounds down, hence the + 1. In a row 48 high starting at 0 the centre
            // is 23; a chip 28 high then starts at 23 - 14 + 1 = 10 and ends at 37, leaving 10
            // pixels above and below.
            TagWidget::paintChip(painter,
                QRect(QPoint(content.left(), rect.center().y() - chip.height() / 2 + 1), chip), tag,
                TagWidgetSize::Large, TagWidgetStyle::Tinted);
        }
        // `bottom()` of a QRect is its last pixel row (47 for a height of 48 from 0), so the
        // divider lies inside this row and the next one does not paint over it.
        painter->fillRect(QRectF(rect.left(), rect.bottom(), rect.width(), 1), theme.dividerColor);
        painter->restore();
    }

private:
    TagSortPresenter *presenter_;
};

namespace {

// "Cancel" or "Save" of the sort pages' bottom bar, bold; Save shows a spinner while saving.
class SortBarButton : public QAbstractButton
{
public:
    SortBarButton(bool hint, QWidget *parent)
        : QAbstractButton(parent)
        , hint_(hint)
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(48);
    }
    void setBusy(bool busy)
    {
        busy_ = busy;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        const QColor color = hint_ ? theme.hintColor : theme.colorScheme.secondary;
        if (underMouse())
            painter.fillRect(rect(), withOpacityOf(color));
        // The spinner replaces the label; on a button 200 by 48 its 18 pixel square starts at 91,
        // 15.
        if (busy_) {
            ActivityIndicator::paintSpinner(
                &painter, QRectF(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18), color, 0);
            return;
        }
        TextStyle bold = theme.bodyLarge;
        bold.weight = QFont::Bold;
        painter.setFont(bold.font());
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static QColor withOpacityOf(QColor color)
    {
        color.setAlphaF(0.08f);
        return color;
    }
    bool hint_;
    bool busy_ = false;
};

} // namespace

// The initialisers depend on the declaration order in the class: the model needs the presenter,
// the list needs the model, and both buttons need `bottom_` as their parent.
TagSortPage::TagSortPage(
    Kind kind, UserSession &session, QString groupId, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(
          new TagSortPresenter(kind, std::move(groupId), session, db, session.userId(), this))
    , bar_(NXAppBar::build(QString()))
    , hint_(new QLabel(this))
    , model_(new TagSortModel(presenter_, this))
    , list_(new CategorySortListView(model_, this))
    , bottom_(new QWidget(this))
    , cancel_(new SortBarButton(true, bottom_))
    , save_(new SortBarButton(false, bottom_))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    hint_->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(hint_);
    layout->addWidget(list_, 1);
    auto *bottomLayout = new QHBoxLayout(bottom_);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    bottomLayout->addWidget(cancel_, 1);
    bottomLayout->addWidget(save_, 1);
    layout->addWidget(bottom_);
    bottom_->hide();
    connect(list_, &CategorySortListView::moveRequested, this, &TagSortPage::moveRow);
    connect(cancel_, &QAbstractButton::clicked, this, [this] { presenter_->cancel(); });
    connect(save_, &QAbstractButton::clicked, this, [this] { presenter_->save(); });
}

void TagSortPage::onStart()
{
    // The parameter is generic because one lambda serves two watched lists of different element
    // types.
    const auto reload = [this](const auto &) { model_->reload(); };
    presenter_->groups.watch(this, reload);
    presenter_->tags.watch(this, reload);
    presenter_->changed.watch(this, [this](bool changed) { bottom_->setVisible(changed); });
    // `save_` is declared as a plain QAbstractButton, since the button class is local to this
    // file; the constructor makes it a SortBarButton, so the cast holds.
    presenter_->saving.watch(
        this, [this](bool saving) { static_cast<SortBarButton *>(save_)->setBusy(saving); });
    // The zero timer puts the load off until control is back in the event loop, after `onStart`
    // has returned. With the page as context, it is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { presenter_->load(); });
}

// A refused move changes nothing. After an accepted one the moved row is made current again,
// because a model reset clears the view's current index; its row is worked out from both positions
// rather than taken from `to`.
void TagSortPage::moveRow(int from, int to)
{
    if (!presenter_->move(from, to))
        return;
    list_->setCurrentIndex(model_->index(TagSortPresenter::insertionIndex(from, to)));
}

void TagSortPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(
        presenter_->kind() == Kind::Groups ? s.tag_group_sort_title() : s.tag_sort_title());
    hint_->setText(s.category_sort_by_desktop());
    cancel_->setText(s.common_cancel());
    save_->setText(s.common_save());
}

void TagSortPage::applyTheme()
{
    styleText(hint_, AppTheme::current().bodySmall);
}

/*
 * Lets the user drag accounts into a new order and save it. The presenter's `assets` is the one
 * list of accounts: the model keeps no copy and reads it for each count, name and painted row. A
 * drag goes from the list view to the presenter's `move`, and each report from `assets` makes the
 * model reset. The page learns of a changed order, a running save and a finished one only through
 * the watches set in `onStart`, which must be in place before `load` runs.
 */
#include "gui/asset/asset_sort_page.h"

#include "base/currency/currency_helper.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/texts/record_texts.h"
#include "base/utils/money/money_text.h"
#include "gui/category/category_sort_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/process_button.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

// The rows of the account sort page: the account's name and, at the right before the handle,
// its balance with its currency's sign.
class AssetSortModel : public CategorySortModel
{
public:
    AssetSortModel(AssetSortPresenter *presenter, QObject *parent)
        : CategorySortModel(parent)
        , presenter_(presenter)
    { }

    // Nothing happens between the two calls because the presenter's list has already changed by
    // then. The reset makes the views ask for the rows again and invalidates the indexes they
    // held.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    int itemCount() const override { return int(presenter_->assets.get().size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The footer row has no account behind it, so it must be turned away before `at()` indexes
        // the list.
        if (!index.isValid() || isFooter(index.row()))
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return presenter_->assets.get().at(index.row()).name;
        return {};
    }
    void paintItem(QPainter *painter, const QRect &rect, int row) const override
    {
        // `row` must be an account's row: `at()` needs an index within the list, and there is no
        // footer check here.
        const Asset &asset = presenter_->assets.get().at(row);
        painter->save();
        const ThemeData &theme = AppTheme::current();
        painter->fillRect(rect, theme.cardColor);
        const QRect content = rect.adjusted(16, 0, -CategorySortListView::kHandleWidth, 0);
        const QString money = formatMoney(asset.money, -1, CurrencyHelper::getAssetSign(&asset));
        painter->setFont(theme.bodyMedium.font());
        painter->setPen(theme.hintColor);
        // Measured while the balance's font is still set; after the switch to the name's font the
        // width would be wrong.
        const int moneyWidth = painter->fontMetrics().horizontalAdvance(money);
        painter->drawText(content, Qt::AlignVCenter | Qt::AlignRight, money);
        painter->setFont(theme.bodyLarge.font());
        painter->setPen(theme.textMain);
        // The name gets what the balance leaves, less a gap of 12: with 300 pixels of content and
        // a balance 80 wide, 208 remain, and a longer name is elided.
        const QRect nameRect = content.adjusted(0, 0, -moneyWidth - 12, 0);
        painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
            painter->fontMetrics().elidedText(asset.name, Qt::ElideRight, nameRect.width()));
        // `QRect::bottom()` is the last pixel row inside the rectangle, so the divider stays
        // within the row: a top of 0 and a height of 56 put it at 55.
        painter->fillRect(QRectF(rect.left(), rect.bottom(), rect.width(), 1), theme.dividerColor);
        painter->restore();
    }

private:
    AssetSortPresenter *presenter_;
};

AssetSortPage::AssetSortPage(int type, UserSession &session, int stype, int status, Database *db,
    QString userId, QWidget *parent)
    : BasePage(parent)
    , type_(type)
    , presenter_(new AssetSortPresenter(
          db, userId.isEmpty() ? session.userId() : userId, session, type, stype, status, this))
    , bar_(NXAppBar::build(QString(), { .tapScrollToTop = true }))
    , hint_(new QLabel(this))
    , model_(new AssetSortModel(presenter_, this))
    , list_(new CategorySortListView(model_, this))
    , bottom_(new QWidget(this))
    , save_(new ProcessButton(QString(), [this] { presenter_->save(); }))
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
    auto *bottomLayout = new QVBoxLayout(bottom_);
    bottomLayout->setContentsMargins(16, 8, 16, 12);
    bottomLayout->addWidget(save_);
    layout->addWidget(bottom_);
    bottom_->hide();
    // The row to select is the one `move` returns, not `to`; a negative result leaves the
    // selection alone.
    connect(list_, &CategorySortListView::moveRequested, this, [this](int from, int to) {
        const int landed = presenter_->move(from, to);
        if (landed >= 0)
            list_->setCurrentIndex(model_->index(landed));
    });
}

void AssetSortPage::onStart()
{
    presenter_->assets.watch(this, [this](const QList<Asset> &) { model_->reload(); });
    presenter_->changed.watch(this, [this](bool changed) { bottom_->setVisible(changed); });
    presenter_->saving.watch(this, [this](bool saving) { save_->setLoading(saving); });
    presenter_->saved.watch(this, [this](bool saved) {
        if (saved)
            closePage();
    });
    // Loading waits for the event loop, and is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { presenter_->load(); });
}

void AssetSortPage::retranslate()
{
    const S &s = S::current();
    // "信用卡排序" reads as one word in Chinese; English keeps a space ("Credit Card Sort").
    const bool chinese = languageProvider().get().language() == QLocale::Chinese;
    bar_->setTitle(RecordTexts::assetTypeName(type_) + (chinese ? QString() : QStringLiteral(" "))
        + s.asset_sort_title_prefix());
    hint_->setText(s.category_sort_by_drag());
    save_->setText(s.common_save_orders());
}

void AssetSortPage::applyTheme()
{
    // Only the hint is styled here, since the rows read the current theme each time they are
    // painted.
    styleText(hint_, AppTheme::current().bodySmall);
}

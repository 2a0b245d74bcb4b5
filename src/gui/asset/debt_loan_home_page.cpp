/*
 * Lists the debts or the loans of one status, with a summary card and a share ring above those
 * still open. The presenter holds the list; a change to it leads to `rebuild`, which makes a new
 * body and puts it into the scroll area, while the app bar and bottom buttons stay from
 * construction. Account events ask the presenter to load again and do not touch the rows
 * themselves. The finished accounts are shown by a second page of the same class with another
 * status, without the summary, the sort and help actions or the bottom buttons.
 */
#include "gui/asset/debt_loan_home_page.h"

#include "gui/asset/asset_labels.h"

#include "base/asset/asset_page_args.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/links/page_registry.h"
#include "base/records/bill.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/buttons.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/scroll_page_layout.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A row that opens its account's detail page when tapped.
class DebtLoanRow : public QWidget
{
public:
    explicit DebtLoanRow(qint64 assetId)
        : assetId_(assetId)
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("debtLoanRow"));
    }

protected:
    // A release outside the row opens nothing, so a press can be cancelled by dragging away.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            openPage(DebtAssetDetailPageArgs { .id = assetId_ });
    }

private:
    qint64 assetId_;
};

QLabel *debtLoanLabel(const QString &text, TextStyle style)
{
    auto *label = new QLabel(text);
    styleText(label, style);
    return label;
}

} // namespace

DebtLoanRingWidget::DebtLoanRingWidget(double share, QColor color, QWidget *parent)
    : QWidget(parent)
    , share_(share)
    , color_(std::move(color))
{
    setFixedSize(72, 72);
}

// The share is a fraction of 1, shown with two decimals: 0.256 becomes "25.60%".
QString DebtLoanRingWidget::text() const
{
    return QString::number(share_ * 100, 'f', 2) + QLatin1Char('%');
}

void DebtLoanRingWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is 7 wide and centred on the outline, so it reaches 3.5 beyond it. The inset of 5
    // leaves room for that; with less than 3.5 the ring would be cut off at the widget's edge.
    const QRectF ring = QRectF(rect()).adjusted(5, 5, -5, -5);
    QPen pen(withOpacity(color_, 0.15), 7);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawEllipse(ring);
    // At zero no arc is drawn and the pale full ring stands alone.
    if (share_ > 0) {
        pen.setColor(color_);
        painter.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, from three o'clock and anticlockwise.
        // The start of 90 degrees is therefore the top, and the negative span runs clockwise: a
        // share of 0.25 gives -1440, a quarter turn ending at three o'clock.
        painter.drawArc(ring, 90 * 16, -int(std::round(share_ * 360 * 16)));
    }
    const ThemeData &theme = AppTheme::current();
    QFont font = theme.bodySmall.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(theme.textSubtitle);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

DebtLoanHomePage::DebtLoanHomePage(
    int stype, int status, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , presenter_(new DebtLoanHomePresenter(stype, status, session.userId(), session, db, this))
    , scroll_(new QScrollArea(this))
{
    QList<QWidget *> actions;
    // The refresh button is the one caller here that passes true to `loadList`; the start and the
    // events pass false.
    auto *refresh = new NXRefreshAppBarButton([this] { presenter_->loadList(true); });
    actions << refresh;
    // Sorting and help are offered only on the list of open accounts. The sort page receives the
    // presenter's sub-type and status, so it works on the same list as this page.
    if (status == Asset::kStatusShown) {
        actions << NXAppBar::buildSimpleBarAction(
            [this] {
                openPage(AssetSortArgs { .type = Asset::kTypeDebtLoan,
                    .stype = presenter_->stype(),
                    .status = presenter_->status() });
            },
            { .icon = QStringLiteral("sort"), .tooltips = S::current().common_sort() });
        actions << NXAppBar::buildSimpleBarAction(
            [] { GotoHandler::openGoto(GotoHandler::kDocsHost + QStringLiteral("/debt-loan")); },
            { .icon = Icons::kHelp, .tooltips = S::current().title_help() });
    }
    bar_ = NXAppBar::build(QString(), { .actions = actions });
    // The refresh button follows the load state, so it also shows loads that were started by an
    // event or by opening the page.
    presenter_->loadState().watch(this,
        [refresh](const LoadState &state) { refresh->updateRefreshState(state.isLoading()); });
    QVBoxLayout *layout = layOutScrollPage(this, bar_, scroll_);
    // On a finished list `bottom_` is not created here, so that page offers neither adding nor
    // another step to the finished accounts.
    if (status == Asset::kStatusShown) {
        bottom_ = new QWidget(this);
        auto *row = new QHBoxLayout(bottom_);
        row->setContentsMargins(16, 8, 16, 12);
        row->setSpacing(12);
        auto *add = new NXButtonCommon(QStringLiteral("+ ") + S::current().title_add_new_debtloan(),
            [this] { openPage(SubmitLoanArgs { .stype = presenter_->stype() }); });
        add->setObjectName(QStringLiteral("debtLoanAdd"));
        // Opens the same class for the same sub-type, with only the status changed.
        auto *finished = new NXButtonCommon(S::current().title_debtloan_finished(), [this] {
            gotoPage(
                this, new DebtLoanHomePage(presenter_->stype(), Asset::kStatusFinished, session_));
        });
        finished->setObjectName(QStringLiteral("debtLoanFinished"));
        row->addWidget(add, 1);
        row->addWidget(finished, 1);
        layout->addWidget(bottom_);
    }
}

DebtLoanHomePage::~DebtLoanHomePage() = default;

BaseState::EventMap DebtLoanHomePage::initEventBus()
{
    // An event without an account, or with one of another type, is ignored. The sub-type is not
    // compared, so a changed loan also reloads an open page of debts.
    const auto onAsset = [this](const std::optional<Asset> &asset) {
        if (asset && asset->type == Asset::kTypeDebtLoan)
            presenter_->loadList(false);
    };
    return {
        AssetEvents::onSubmitted(onAsset),
        AssetEvents::onDeleted(onAsset),
        AssetEvents::onDetailChanged(onAsset),
        AssetEvents::onDebtRefreshed([this](int subType) {
            // This event carries only a sub-type, so a page showing the other kind can skip the
            // load.
            if (subType == presenter_->stype())
                presenter_->loadList(false);
        }),
    };
}

void DebtLoanHomePage::onStart()
{
    // The watch is set before the first load, so the list that load delivers already leads to a
    // rebuild.
    presenter_->list.watch(this, [this](const QList<Asset> &) { rebuild(); });
    presenter_->loadList(false);
}

void DebtLoanHomePage::retranslate()
{
    rebuild();
}

void DebtLoanHomePage::applyTheme()
{
    // Labels and cards take their fonts and colours while they are being built, so a theme switch
    // needs a new body.
    rebuild();
}

void DebtLoanHomePage::rebuild()
{
    const S &s = S::current();
    const bool finished = presenter_->status() == Asset::kStatusFinished;
    // Finished debts and finished loans share one title; only the open lists are named by kind.
    bar_->setTitle(finished        ? s.title_debtloan_finished()
            : presenter_->isDebt() ? s.title_debt_list()
                                   : s.title_loan_list());
    // The old ring belongs to the body that is about to be replaced, so the pointer is cleared
    // first. It stays null when the list is empty or finished, as no header is built then.
    ring_ = nullptr;
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("debtLoanBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(10);
    const QList<Asset> &list = presenter_->list.get();
    if (list.isEmpty()) {
        column->addWidget(new EmptyListHintWidget(
            finished ? s.empty_debtloan_finished() : s.empty_debtloan_list()));
    } else {
        if (!finished)
            column->addWidget(buildHeader(presenter_->summary()));
        for (const Asset &asset : list)
            column->addWidget(buildRow(asset));
        column->addSpacing(32);
    }
    // The stretch takes up the spare height, which keeps a short list at the top.
    column->addStretch(1);
    scroll_->setWidget(body); // the old body goes
    body_ = body;
}

QWidget *DebtLoanHomePage::buildHeader(const DebtLoanSummary &summary)
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    const bool debt = presenter_->isDebt();
    auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    card->setObjectName(QStringLiteral("debtLoanHeader"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(debtLoanLabel(
        debt ? s.title_debtloan_left_pay_amount() : s.title_debtloan_left_get_amount(),
        theme.bodySmall));
    TextStyle big = theme.titleLarge;
    big.pixelSize = 22;
    big.weight = QFont::Bold;
    auto *money = debtLoanLabel(formatMoney(summary.left), big);
    money->setObjectName(QStringLiteral("debtLoanLeft"));
    left->addWidget(money);
    // Joins the number of accounts and the total amount into one line; `countUnit` receives both
    // forms of the suffix together with the count, so the wording can fit the number.
    auto *line = debtLoanLabel(s.debtloan_summary_prefix() + QLatin1Char(' ')
            + QString::number(summary.count) + QLatin1Char(' ')
            + countUnit(summary.count, s.debtloan_summary_suffix(), s.debtloan_summary_suffix_one())
            + QStringLiteral(", ") + (debt ? s.title_total_debt() : s.title_total_loan())
            + QLatin1Char(' ') + formatMoney(summary.total),
        theme.bodySmall);
    line->setObjectName(QStringLiteral("debtLoanSummaryLine"));
    line->setMinimumWidth(0);
    // The ignored width hint keeps a long summary from widening the card: the line takes the width
    // the layout leaves it, next to the ring.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    left->addWidget(line);
    row->addLayout(left, 1);
    // The ring takes the bill colours: a debt has the colour of spending, a loan that of income,
    // each in the shade for the current theme.
    ring_ = new DebtLoanRingWidget(
        summary.share, getBillColor(debt ? Bill::kTypeSpend : Bill::kTypeIncome, theme.isDark()));
    row->addWidget(ring_, 0, Qt::AlignVCenter);
    return card;
}

// Builds one account's row: name, start date and state labels on the left, amount and arrow on the
// right. The outer widget handles the tap and needs only the account's id, so it keeps no copy of
// the record.
QWidget *DebtLoanHomePage::buildRow(const Asset &asset)
{
    const ThemeData &theme = AppTheme::current();
    auto *row = new DebtLoanRow(asset.assetId);
    auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    auto *outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 12, 12, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(debtLoanLabel(asset.name, theme.bodyLarge));
    auto *sub = new QHBoxLayout;
    sub->setSpacing(0);
    // Not every account carries loan details; without them, or without a start date, the date
    // label is left out and the line begins with the state labels.
    const QString date = asset.loanInfo ? asset.loanInfo->startdate : QString();
    if (!date.isEmpty())
        sub->addWidget(debtLoanLabel(date + QLatin1Char(' '), theme.bodySmall));
    if (asset.isFinished()) {
        auto *label = new AssetFinishedLabel;
        label->setObjectName(QStringLiteral("debtLoanFinishedLabel"));
        sub->addWidget(label);
    }
    // Any value other than 1 counts as left out of the totals and gets the label, which can stand
    // beside the finished one.
    if (asset.incount != 1) {
        auto *label = new AssetNotInCountLabel;
        label->setObjectName(QStringLiteral("debtLoanNotCounted"));
        sub->addWidget(label);
    }
    sub->addStretch(1);
    texts->addLayout(sub);
    layout->addLayout(texts, 1);
    TextStyle amount = theme.bodyLarge;
    amount.weight = QFont::DemiBold;
    const double money = asset.getDebtLoanMoney();
    // The amount is shown without its sign, so -250 and 250 read the same; the page's title tells
    // which way the money is owed.
    auto *value = debtLoanLabel(formatMoney(money == 0 ? 0.0 : std::abs(money)), amount);
    value->setObjectName(QStringLiteral("debtLoanMoney"));
    layout->addWidget(value);
    layout->addWidget(buildArrowIndicator());
    return row;
}

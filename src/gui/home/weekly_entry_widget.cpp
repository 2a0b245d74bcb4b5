#include "gui/home/weekly_entry_widget.h"

#include "base/config/user_api_configs.h"
#include "base/intl/s.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "base/utils/responsive.h"
#include "base/utils/when_done.h"
#include "gui/home/weekly_chart_widget.h"
#include "gui/home/weekly_entry_setting_sheet.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

constexpr int kWeeklyPadding = 12;

} // namespace

WeeklyEntryWidget::WeeklyEntryWidget(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , title_(new QLabel(this))
    , subtitle_(new QLabel(this))
    , more_(new IconButton(QStringLiteral("more_horiz"), this))
    , chart_(new WeeklyChartWidget(this))
    , error_(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kWeeklyPadding, kWeeklyPadding, kWeeklyPadding, kWeeklyPadding);
    layout->setSpacing(4);
    auto *header = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    header->addLayout(texts, 1);
    header->addWidget(more_, 0, Qt::AlignTop);
    layout->addLayout(header);
    layout->addWidget(chart_, 1);
    layout->addWidget(error_, 1);
    error_->setWordWrap(true);
    error_->hide();
    for (QLabel *label : { title_, subtitle_, error_ })
        label->setTextFormat(Qt::PlainText);
    more_->setButtonSize(32);
    more_->setIconSize(20);
    connect(more_, &QAbstractButton::clicked, this, [this] { openSettings(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WeeklyEntryWidget::onStart()
{
    connect(&weeklyEntryParamProvider(), &StateHolderBase::changed, this, [this] { reload(); });
    reload();
}

void WeeklyEntryWidget::reload()
{
    type_ = weeklyEntryParamProvider().get().type;
    data_.reset();
    error_text_.clear();
    if (type_ != WeeklyEntryStatParams::kTypeHidden) {
        try {
            data_ = WeeklyEntryHelper::loadData(type_, session_.currentBookId(), session_.userId(),
                UserApiConfigs::getWeekStart(), db_);
        } catch (const std::exception &error) {
            error_text_ = QString::fromUtf8(error.what());
            qWarning() << "weekly card: load failed:" << error_text_;
        }
    }
    showData();
}

void WeeklyEntryWidget::showData()
{
    const bool hidden = type_ == WeeklyEntryStatParams::kTypeHidden;
    setVisible(!hidden);
    if (hidden)
        return;
    const S &s = S::current();
    title_->setText(WeeklyEntryHelper::title(type_));
    if (!error_text_.isEmpty()) {
        subtitle_->clear();
        chart_->hide();
        error_->setText(QStringLiteral("ERROR ") + error_text_);
        error_->show();
        return;
    }
    error_->hide();
    chart_->show();
    const bool withFigure = WeeklyEntryHelper::figureOf(type_) != WeeklyEntryHelper::Figure::None;
    const double total = data_ ? WeeklyEntryHelper::total(type_, data_->dayList->totalStat()) : 0;
    subtitle_->setText(withFigure ? s.common_total() + QStringLiteral(" ")
                + formatMoney(total, -1, CurrencySigns::getCommonCurrencySign())
                                  : QString());
    chart_->setPoints(data_ ? data_->chartData : QList<WeeklyChartPoint>(), total);
}

MainBillListState::WeeklyPatcher WeeklyEntryWidget::weeklyPatcher()
{
    return [self = QPointer<WeeklyEntryWidget>(this)](
               MainBillListState::BillChange change, const Bill &bill) {
        if (!self || !self->data_)
            return false;
        const qint64 book = self->session_.currentBookId();
        switch (change) {
        case MainBillListState::BillChange::Add:
            return self->data_->add(bill, book);
        case MainBillListState::BillChange::Edit:
            return self->data_->update(bill, book);
        case MainBillListState::BillChange::Delete:
            return self->data_->remove(bill);
        }
        return false;
    };
}

void WeeklyEntryWidget::openSettings()
{
    auto sheet = std::make_shared<QPointer<QWidget>>();
    *sheet = new WeeklyEntrySettingSheet(type_, [sheet, session = &session_](int code) {
        if (*sheet)
            closeRoute(*sheet);
        WeeklyEntryHelper::setWeeklyEntry(session->currentBookId(), code);
        weeklyEntryParamProvider().refreshType(code);
    });
    whenDone(showSheet(this, *sheet), this, [](const QVariant &) {});
}

double WeeklyEntryWidget::chartRatio() const
{
    const QSizeF window = windowSizeOf(this);
    if (Responsive::isDesktop(window))
        return 4.8;
    if (Responsive::isTablet(window))
        return 3.6;
    return 2.6;
}

void WeeklyEntryWidget::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    // The chart keeps the aspect ratio of the window's class at the card's width.
    chart_->setFixedHeight(std::max(60, int((width() - 2 * kWeeklyPadding) / chartRatio())));
}

void WeeklyEntryWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg({ .cornerSize = 12 }).paint(&painter, rect());
}

void WeeklyEntryWidget::retranslate()
{
    showData();
}

void WeeklyEntryWidget::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle title = theme.titleMedium;
    title.weight = QFont::Bold;
    styleText(title_, title);
    styleText(subtitle_, theme.bodySmall);
    styleText(error_, theme.bodySmall);
    more_->setIconColor(theme.textCaption);
    chart_->setPoints(data_ ? data_->chartData : QList<WeeklyChartPoint>(),
        data_ ? WeeklyEntryHelper::total(type_, data_->dayList->totalStat()) : 0);
}

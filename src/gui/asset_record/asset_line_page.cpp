#include "gui/asset_record/asset_line_page.h"

#include "base/asset_record/asset_line_presenter.h"
#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/utils/clock.h"
#include "base/utils/local_zone.h"
#include "base/utils/money/money_text.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/responsive.h"
#include "base/utils/when_done.h"
#include "gui/asset_record/asset_line_chart_widget.h"
#include "gui/asset_record/asset_line_empty_widget.h"
#include "gui/asset_record/asset_snapshot_group_widget.h"
#include "gui/asset_record/asset_snapshot_item_widget.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/themed_label.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/range_year_switch_widget.h"
#include "gui/theme/app_theme.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

AssetLinePage::AssetLinePage(Asset asset, QString userId, QString baseCurrency,
    UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , presenter_(new AssetLinePresenter(
          db, std::move(userId), session, std::move(baseCurrency), std::move(asset), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleBox = new QWidget;
    auto *titleColumn = new QVBoxLayout(titleBox);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    title_ = new QLabel;
    bindTextStyle(title_, [] { return AppTheme::current().appBarTitle; });
    subtitle_ = new QLabel(presenter_->asset().name);
    bindTextStyle(subtitle_, [] {
        TextStyle style = AppTheme::current().bodySmall;
        style.color = AppTheme::current().textCaption;
        return style;
    });
    titleColumn->addWidget(title_);
    titleColumn->addWidget(subtitle_);
    const int thisYear = localDate(Clock::nowSeconds()).year();
    yearSwitch_ = new RangeYearSwitchWidget(
        [this](int first, int last) { presenter_->setYears(first, last); }, 4, -1, thisYear);
    bar_ = NXAppBar::build(
        QString(), { .actions = { yearSwitch_ }, .tapScrollToTop = true, .titleWidget = titleBox });
    column->addWidget(bar_);

    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(12, 12, 12, 0);
    body->setSpacing(12);
    busy_ = new ActivityIndicator;
    body->addWidget(busy_, 0, Qt::AlignCenter);
    chartCard_ = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    auto *chartBox = new QVBoxLayout(chartCard_);
    chartBox->setContentsMargins(4, 4, 4, 4);
    chart_ = new AssetLineChartWidget;
    empty_ = new AssetLineEmptyWidget;
    chartBox->addWidget(chart_);
    chartBox->addWidget(empty_);
    body->addWidget(chartCard_);
    auto *list = new QWidget;
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    body->addWidget(list);
    body->addWidget(new ResponsiveListFooter);
    body->addStretch();
    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);

    actions_ = new QWidget;
    actionRow_ = new QHBoxLayout(actions_);
    actionRow_->setContentsMargins(16, 8, 16, 12);
    actionRow_->setSpacing(12);
    column->addWidget(actions_);
}

void AssetLinePage::onStart()
{
    presenter_->revision.watch(this, [this](qint64) { refresh(); });
    presenter_->load();
}

void AssetLinePage::retranslate()
{
    title_->setText(S::current().asset_line());
    shownRevision_ = -1;
    refresh();
}

void AssetLinePage::applyTheme()
{
    // The month rows and the action bar take the theme's colours as they are built.
    if (!isStarted())
        return;
    shownRevision_ = -1;
    refresh();
}

void AssetLinePage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    fitChartHeight();
}

void AssetLinePage::fitChartHeight()
{
    const double ratio = ResponsiveExt::getChartRatio(windowSizeOf(this));
    const int width = std::max(200, scroll_->viewport()->width() - 24);
    chartCard_->setFixedHeight(int(width / ratio));
}

QList<QWidget *> AssetLinePage::rowWidgets() const
{
    QList<QWidget *> out;
    for (int i = 0; i < rows_->count(); ++i) {
        if (auto *row = qobject_cast<AssetSnapshotItemWidget *>(rows_->itemAt(i)->widget()))
            out << row;
    }
    return out;
}

void AssetLinePage::refresh()
{
    if (presenter_->revision.get() == shownRevision_)
        return;
    shownRevision_ = presenter_->revision.get();
    const bool loaded = presenter_->loaded();
    busy_->setVisible(!loaded);
    chartCard_->setVisible(loaded);
    yearSwitch_->setVisible(!presenter_->isAdjusting());
    if (loaded) {
        chart_->setRows(presenter_->rows());
        chart_->setVisible(!presenter_->rows().isEmpty());
        empty_->setVisible(presenter_->rows().isEmpty());
        fitChartHeight();
    }
    // The switch names the years the chart draws: an account opened in August last year shows
    // last year and this one, not the whole five-year window.
    const QList<AssetSnapshot> &rows = presenter_->rows();
    if (loaded && !rows.isEmpty())
        yearSwitch_->setShownYears(
            localDate(rows.first().time).year(), localDate(rows.last().time).year());
    else
        yearSwitch_->setShownYears(0, 0);
    rebuildRows();
    rebuildActions();
}

namespace {

// Empties `layout` now; its widgets are deleted after the handler under way, which may be one of
// theirs (a tap on a month's difference hides the tap hint, which rebuilds the rows).
void retireWidgets(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

void AssetLinePage::rebuildRows()
{
    retireWidgets(rows_);
    const QList<AssetSnapshot> &rows = presenter_->rows();
    if (!presenter_->loaded() || rows.isEmpty())
        return;
    rows_->addWidget(new AssetSnapshotGroupWidget(
        presenter_->isDescending(), [this](bool d) { presenter_->setDescending(d); }));
    for (qsizetype n = 0; n < rows.size(); ++n) {
        const qsizetype index = presenter_->rowIndexAt(n);
        AssetSnapshotItemWidget::Options options;
        if (n == rows.size() - 1)
            options.shape = buildOptionBgBottom();
        options.editable = presenter_->isAdjusting();
        options.hint = presenter_->showTapHint() && index == 0;
        options.onValue = [this, index](const AssetSnapshot &) { showInputMoney(index); };
        options.onDiff = [this] { presenter_->hideTapHint(); };
        AssetSnapshot row = rows[index];
        if (!row.asset)
            row.asset = presenter_->asset();
        rows_->addWidget(new AssetSnapshotItemWidget(std::move(row), std::move(options), session_));
    }
}

void AssetLinePage::rebuildActions()
{
    retireWidgets(actionRow_); // "Cancel" and "Manually Adjust" rebuild their own row
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    if (!presenter_->isAdjusting()) {
        actionRow_->addWidget(
            new NXButtonCommon(s.asset_line_see_rules(), [this] { showRules(); }), 1);
        actionRow_->addWidget(new NXButtonCommon(s.asset_line_adjust_by_user(),
                                  [this] { presenter_->startAdjust(); }),
            1);
        return;
    }
    if (presenter_->hasChanges()) {
        auto *save = new ProcessButton(
            s.common_save(), [this] { saveAdjust(); }, { .loading = presenter_->isSaving() });
        save->setObjectName(QStringLiteral("assetLineSave"));
        actionRow_->addWidget(save, 1);
    }
    auto *reset = new ProcessButton(s.common_reset(), [this] { resetAdjust(); },
        { .bgColor = theme.colorScheme.error, .loading = presenter_->isResetting() });
    reset->setObjectName(QStringLiteral("assetLineReset"));
    actionRow_->addWidget(reset, 1);
    auto *cancel = new ProcessButton(
        s.common_cancel(), [this] { presenter_->cancelAdjust(); }, { .bgColor = theme.hintColor });
    cancel->setObjectName(QStringLiteral("assetLineCancel"));
    actionRow_->addWidget(cancel, 1);
}

void AssetLinePage::showRules()
{
    const S &s = S::current();
    showSheet(this,
        new IndexTipsListSheet(s.common_tips(),
            { s.asset_line_tips_1(), s.asset_line_tips_2(), s.asset_line_tips_3() },
            { .confirmText = s.common_see_more(), .onConfirm = [](QWidget *sheet) {
                 closeRoute(sheet);
                 GotoHandler::openGoto(
                     GotoHandler::kDocsHost + QStringLiteral("/assetrecord/asset_line.html"));
             } }));
}

void AssetLinePage::saveAdjust()
{
    const S &s = S::current();
    whenDone(showDialogReact(this, s.common_tips(), s.asset_line_save_confirm_msg()), this,
        [this](bool confirmed) {
            if (confirmed)
                presenter_->save();
        });
}

void AssetLinePage::resetAdjust()
{
    const S &s = S::current();
    whenDone(showDialogReact(this, s.common_tips(), s.asset_line_reset_confirm_msg(),
                 { .themeColor = AppTheme::current().colorScheme.error }),
        this, [this](bool confirmed) {
            if (confirmed)
                presenter_->reset();
        });
}

void AssetLinePage::showInputMoney(qsizetype rowIndex)
{
    if (rowIndex < 0 || rowIndex >= presenter_->rows().size())
        return;
    const AssetSnapshot &row = presenter_->rows()[rowIndex];
    const QDate day = localDate(row.time);
    TextFieldDialogArgs args;
    args.barrierDismissible = true;
    args.title = QStringLiteral("%1/%2").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0'))
        + S::current().asset_line_adjust_title();
    args.initialText = formatMoney(row.value);
    args.keyboardType = KeyboardType::Decimal;
    args.inputFormatters = NXMoneyFormatter::getInputFormatterForMoney(2, 12);
    args.onConfirm = [this, rowIndex](const QString &text) {
        presenter_->typeValue(rowIndex, NXMoneyFormatter::string2Double(text, 0));
    };
    showTextFieldAlertDialog(this, std::move(args));
}

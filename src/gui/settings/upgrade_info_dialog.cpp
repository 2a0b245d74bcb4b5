/*
 * Lays the change log out as one scrolling column of heading and entry views, built once in the
 * constructor. `rows_` and `views_` run in parallel: one view is appended per row, so an index
 * means the same row in both, and `retranslate` and `applyTheme` rely on that when they cast a
 * heading's view to QLabel. The constructor leaves the title and headings empty and sets no fonts;
 * those two methods fill them in and can run again without rebuilding a view.
 */
#include "gui/settings/upgrade_info_dialog.h"

#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A round dot of 4 by 4 in its group's colour.
class ChangeLogDot : public QWidget
{
public:
    ChangeLogDot(QColor color, QWidget *parent)
        : QWidget(parent)
        , color_(std::move(color))
    {
        setObjectName(QStringLiteral("dot"));
        setFixedSize(4, 4);
    }
    const QColor &color() const { return color_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor color_;
};

// The text of an article: underlined, and a click opens its address.
class ArticleLabel : public QLabel
{
public:
    ArticleLabel(const QString &text, QString url, QWidget *parent)
        : QLabel(text, parent)
        , url_(std::move(url))
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must still be inside the label, so dragging off it before letting go cancels
        // the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            GotoHandler::openGoto(url_);
        QLabel::mouseReleaseEvent(event);
    }

private:
    QString url_;
};

QString headingText(ChangeLogGroup group)
{
    const S &s = S::current();
    switch (group) {
    case ChangeLogGroup::article:
        return QStringLiteral("📝") + s.change_log_articles();
    case ChangeLogGroup::newlog:
        return QStringLiteral("🎉") + s.change_log_type_add();
    case ChangeLogGroup::improvedlog:
        return QStringLiteral("🌻") + s.change_log_type_optimized();
    case ChangeLogGroup::fixlog:
        return QStringLiteral("🐞") + s.change_log_type_fixed();
    }
    // Reached only by a value outside the four groups; with no default label the compiler can warn
    // when a new group has no case.
    return QString();
}

} // namespace

UpgradeInfoDialog::UpgradeInfoDialog(ChangeLogContent content, QWidget *parent)
    : BasePage(parent)
    , rows_(changeLogRows(content))
    , header_(new SimpleSheetHeaderWidget(QString()))
    , list_(new QScrollArea(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(list_, 1);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 4, 20, 0);
    column->setSpacing(8);
    for (const ChangeLogRow &row : rows_) {
        QWidget *view = nullptr;
        if (row.heading) {
            auto *label = new QLabel(body);
            label->setObjectName(QStringLiteral("heading"));
            label->setTextFormat(Qt::PlainText);
            // Added on top of the column's spacing of 8. `views_` is still empty only for the
            // first row, so a heading there gets 4 and later headings get 12, which sets the
            // groups apart.
            column->addSpacing(views_.isEmpty() ? 4 : 12);
            view = label;
        } else {
            view = new QWidget(body);
            auto *line = new QHBoxLayout(view);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto *dot = new ChangeLogDot(changeLogGroupColor(row.group), view);
            QLabel *text = row.group == ChangeLogGroup::article
                ? new ArticleLabel(row.entry.text, row.entry.url, view)
                : new QLabel(row.entry.text, view);
            // `applyTheme` finds the label by this name; an entry without it would keep its
            // default font.
            text->setObjectName(QStringLiteral("text"));
            // Plain text, so that characters such as < or & in an entry are shown as written and
            // not read as markup.
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            line->addWidget(dot, 0, Qt::AlignVCenter);
            line->addWidget(text, 1);
        }
        column->addWidget(view);
        views_.append(view);
    }
    // Takes up the spare height, so a short log stays at the top instead of spreading its rows
    // out.
    column->addStretch(1);
    column->addWidget(new SafeAreaEmpty(body));
    list_->setWidget(body);
    // The body follows the viewport's width, which makes long entries wrap; the horizontal scroll
    // bar can therefore stay off.
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumSize(360, 420);
}

QColor UpgradeInfoDialog::dotColor(const QWidget *entryRow)
{
    // The dot is looked up as a plain QWidget and then cast, because ChangeLogDot has no Q_OBJECT
    // for findChild to match on. A null row, or a heading, which has no dot, gives an invalid
    // QColor.
    const auto *dot = entryRow ? dynamic_cast<const ChangeLogDot *>(entryRow->findChild<QWidget *>(
                          QStringLiteral("dot"), Qt::FindDirectChildrenOnly))
                               : nullptr;
    return dot ? dot->color() : QColor();
}

void UpgradeInfoDialog::retranslate()
{
    header_->titleLabel()->setText(S::current().change_log_title());
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (rows_[i].heading)
            static_cast<QLabel *>(views_[i])->setText(headingText(rows_[i].group));
    }
}

void UpgradeInfoDialog::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    // A copy, so the size and weight set here do not reach the shared theme.
    TextStyle heading = theme.bodyLarge;
    heading.pixelSize = 16;
    heading.weight = QFont::Bold;
    const TextStyle entry = theme.bodyMedium;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (rows_[i].heading) {
            styleText(static_cast<QLabel *>(views_[i]), heading);
        } else if (auto *text = views_[i]->findChild<QLabel *>(QStringLiteral("text"))) {
            styleText(text, entry);
            if (rows_[i].group == ChangeLogGroup::article) {
                // The underline goes onto the font the label has after `styleText`, so it must
                // come second.
                QFont font = text->font();
                font.setUnderline(true);
                text->setFont(font);
            }
        }
    }
    // QScrollArea::setWidget turns on background filling for the body; both are switched off so
    // that the sheet's own background shows through.
    list_->viewport()->setAutoFillBackground(false);
    list_->widget()->setAutoFillBackground(false);
}

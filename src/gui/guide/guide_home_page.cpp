/*
 * Shows the presenter's questions as a column of cards under a search field. Typing only sets the
 * presenter's `keyword`; the page never filters by itself but watches `questions` and rebuilds the
 * whole column when that list reports a change. A theme change takes the same route through
 * showQuestions(), which is the one place where cards are made, deleted and counted for the empty
 * hint.
 */
#include "gui/guide/guide_home_page.h"

#include "base/guide/guide_presenter.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/kit/themed_glyph.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The "Q" badge: the secondary colour on a faint tint of it.
class GuideAskBadge : public QWidget
{
public:
    GuideAskBadge() { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colours are read at each paint rather than kept, so a repaint is enough to follow
        // the theme.
        const QColor secondary = AppTheme::current().colorScheme.secondary;
        QColor tint = secondary;
        tint.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawEllipse(QRectF(rect()));
        QFont font = AppTheme::current().bodyMedium.font();
        font.setBold(true);
        p.setFont(font);
        p.setPen(secondary);
        p.drawText(rect(), Qt::AlignCenter, S::current().guide_ic_ask());
    }
};

// A question's card: a tap anywhere on it runs `onTap`.
class GuideQuestionCard : public CardFrame
{
public:
    explicit GuideQuestionCard(std::function<void()> onTap)
        : onTap_(std::move(onTap))
    {
        guardOwnDoubleClicks(this);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that took the press even when the pointer has left
        // it, so the position decides: dragging off the card before letting go cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

// A bullet line: a small dot in the text colour, centred on the step's first line 7 from the
// line's start, the text 22 from it.
QWidget *stepLine(const QString &text)
{
    // The dot's glyph box (the dot is two thirds of it) and the column it is centred in.
    constexpr int kDotBox = 4;
    // With the row's spacing of 8 this puts the text at 14 + 8 = 22.
    constexpr int kDotColumn = 14;
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    const TextStyle style = AppTheme::current().bodyMedium;
    const int line = QFontMetrics(style.font()).height();
    auto *dotColumn = new QWidget;
    // The column is as high as one text line and is aligned to the top, so the dot stays beside
    // the first line when the step wraps. The maximum keeps the dot from being cut off by a very
    // small font.
    dotColumn->setFixedSize(kDotColumn, std::max(line, kDotBox));
    auto *dot = new ThemedGlyph(
        Icons::kDot, kDotBox, [] { return AppTheme::current().bodyMedium.color; }, dotColumn);
    dot->setObjectName(QStringLiteral("stepDot"));
    dot->move((kDotColumn - kDotBox) / 2, (dotColumn->height() - kDotBox) / 2);
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    styleText(label, style);
    layout->addWidget(dotColumn, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

// Builds one card from top to bottom: title, divider, then the answer, the steps and the link
// line, each left out when the question lacks it. Fonts and colours are set on the labels here, so
// a card has to be built again to take a new theme.
QWidget *questionCard(const CommonQuestion &question)
{
    const ThemeData &theme = AppTheme::current();
    // The tap handler keeps its own copy of the link, as the card outlives this call and must not
    // refer to `question`, whose list may be replaced meanwhile.
    const QString url = question.url;
    auto *card = new GuideQuestionCard([url] {
        if (!url.isEmpty())
            GotoHandler::openGoto(url);
    });
    // The hand cursor follows the same condition as the tap handler: a card without a link still
    // receives taps but does nothing with them.
    if (!url.isEmpty())
        card->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new GuideAskBadge, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *title = new QLabel(question.title);
    title->setWordWrap(true);
    TextStyle titleStyle = theme.bodyMedium;
    titleStyle.pixelSize += 1;
    titleStyle.weight = QFont::Bold;
    styleText(title, titleStyle);
    column->addWidget(title);
    column->addWidget(new DividerLine);
    if (!question.answer.isEmpty()) {
        auto *answer = new QLabel(question.answer);
        answer->setWordWrap(true);
        answer->setObjectName(QStringLiteral("answer"));
        styleText(answer, theme.bodyMedium);
        column->addWidget(answer);
    }
    // The steps are optional and are dereferenced only when set; an empty list simply adds no
    // lines.
    if (question.steps)
        for (const QString &step : *question.steps)
            column->addWidget(stepLine(step));
    if (!url.isEmpty()) {
        auto *more = new QLabel(S::current().common_see_more());
        TextStyle moreStyle = theme.bodyMedium;
        moreStyle.color = theme.colorScheme.secondary;
        styleText(more, moreStyle);
        column->addWidget(more);
    }
    row->addLayout(column, 1);
    return card;
}

} // namespace

GuideHomePage::GuideHomePage(Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new GuidePresenter(db, this))
    , bar_(nullptr)
    , search_(nullptr)
    , scroll_(new QScrollArea)
    , list_(nullptr)
    , empty_(new EmptyListHintWidget)
{
    // The bar takes `scroll_` as its scroll target, so the scroll area is already created in the
    // initialiser list. The title and the search hint start empty and get their text in
    // retranslate().
    bar_ = NXAppBar::build(
        QString(), { .centerTitle = true, .scrollTarget = scroll_, .tapScrollToTop = true });
    search_ = new SearchWidgetInList(
        QString(), [this](const QString &text) { presenter_->keyword.set(text); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(search_);
    auto *content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(12, 0, 12, 12);
    list_->setSpacing(12);
    empty_->hide();
    // The hint and the final stretch stay in the layout for good. Cards are inserted before both,
    // and the stretch takes the spare height so that a few cards stay at the top.
    list_->addWidget(empty_);
    list_->addStretch(1);
    scroll_->setWidget(content);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll_, 1);
    // Focus is dropped only when it lies inside this page; a focused widget elsewhere in the
    // application is left alone.
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
            focused->clearFocus();
    });
}

void GuideHomePage::onStart()
{
    // The watch is set before load(), so a change that loading makes to the list reaches
    // showQuestions().
    presenter_->questions.watch(this, [this](const auto &) { showQuestions(); });
    presenter_->load();
}

void GuideHomePage::showQuestions()
{
    // Deleting a widget also takes it out of its layout, so afterwards only the hint and the
    // stretch remain and index 0 is free again. The deletion is immediate, so this must not run
    // from a card's own event handler.
    for (QWidget *card : std::as_const(cards_))
        delete card;
    cards_.clear();
    int at = 0;
    for (const CommonQuestion &question : presenter_->questions.get()) {
        QWidget *card = questionCard(question);
        // Inserting at a rising index keeps the presenter's order: two questions land at 0 and 1,
        // which moves the hint to 2 and the stretch to 3.
        list_->insertWidget(at++, card);
        cards_.append(card);
    }
    empty_->setVisible(cards_.isEmpty());
}

void GuideHomePage::retranslate()
{
    bar_->setTitle(S::current().feedback_title());
    search_->setHint(S::current().guide_search());
}

void GuideHomePage::applyTheme()
{
    // Rebuilding replaces restyling, because the labels hold the styles they were given when
    // built.
    showQuestions();
}

#include "gui/kit/decoration.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/toast_overlay.h"

#include "base/utils/handled_errors.h"
#include "support/kit_fixture.h"
#include "support/recording_toasts.h"

#include <QCoro/QCoroTimer>
#include <QListWidget>
#include <QPaintEvent>

#include <chrono>
#include <stdexcept>

TEST(ToastOverlay, ToastsWaitTheirTurnAndAreShownInOrder)
{
    QWidget window;
    window.resize(800, 600);
    auto *overlay = new ToastOverlay(&window);
    overlay->setGeometry(window.rect());
    window.show();
    toast(QStringLiteral("first"), 80);
    EXPECT_TRUE(overlay->isShowingToast());
    toast(QStringLiteral("second"), 80,
        ToastGravity { Qt::AlignBottom | Qt::AlignHCenter, QPoint(0, -40) });
    toastError(QStringLiteral("failed"));
    toast(QStringLiteral("first"), 80); // repeats the one shown: renews it
    toastError(QStringLiteral("failed")); // repeats the last waiting one
    EXPECT_EQ(overlay->currentToast().message, QStringLiteral("first"));
    ASSERT_EQ(overlay->waitingToasts().size(), 2);

    ASSERT_TRUE(spinUntil([&] { return overlay->currentToast().message == "second"; }));
    const QRect bubble = overlay->bubbleRect();
    EXPECT_GT(bubble.top(), 600 / 2);
    EXPECT_LE(bubble.bottom(), 600 - 24 - 40);
    EXPECT_NEAR(bubble.center().x(), 400, 2);
    ASSERT_TRUE(spinUntil([&] { return overlay->currentToast().error; }));
    EXPECT_EQ(overlay->currentToast().message, QStringLiteral("failed"));
    ASSERT_TRUE(spinUntil([&] { return !overlay->isShowingToast(); }));
    EXPECT_TRUE(overlay->waitingToasts().isEmpty());

    // At most three wait; the oldest waiting one gives way.
    toast(QStringLiteral("a"), 50);
    for (const char *m : { "b", "c", "d", "e" })
        toast(QString::fromLatin1(m), 50);
    ASSERT_EQ(overlay->waitingToasts().size(), ToastOverlay::kMaxWaiting);
    EXPECT_EQ(overlay->waitingToasts().first().message, QStringLiteral("c"));
}

// The overlay spans the window without a background: each step of a fade repaints the bubble's
// area alone (what lies beneath it is repainted with it), and its end clears where it was. Each
// of those paints, of the overlay and of a view beneath, lies within the area the overlay says it
// asked to repaint, which is how a toast's frames are told from a page's; a view beneath that
// repaints itself meanwhile is not.
TEST(ToastOverlay, AFadeRepaintsOnlyTheBubblesArea)
{
    QWidget window;
    window.resize(800, 600);
    auto *beneath = new QWidget(&window);
    beneath->setGeometry(window.rect());
    auto *overlay = new ToastOverlay(&window);
    overlay->setGeometry(window.rect());
    window.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->pendingRepaint().isEmpty());
    struct Painted : QObject
    {
        ToastOverlay *overlay = nullptr;
        QList<QRect> rects; // the overlay's
        int toastPaints = 0; // the overlay's within its pending area
        int beneathToast = 0; // the view's within it
        int beneathOther = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::Paint)
                return false;
            const QRect rect = static_cast<QPaintEvent *>(event)->rect();
            const bool toast = overlay->pendingRepaint().contains(rect);
            if (watched == overlay) {
                rects.append(rect);
                toastPaints += toast ? 1 : 0;
            } else {
                ++(toast ? beneathToast : beneathOther);
            }
            return false;
        }
    } painted;
    painted.overlay = overlay;
    overlay->installEventFilter(&painted);
    beneath->installEventFilter(&painted);

    toast(QStringLiteral("saved"), 80);
    const QRect bubble = overlay->bubbleRect().adjusted(-1, -1, 1, 1);
    ASSERT_TRUE(spinUntil([&] { return overlay->opacity() > 0.0; }));
    const QRect pageChange(0, 0, 100, 100);
    beneath->update(pageChange); // the page beneath changes while the toast fades in
    ASSERT_TRUE(spinUntil([&] { return painted.beneathOther > 0; }));
    ASSERT_TRUE(spinUntil([&] { return !overlay->isShowingToast(); }));
    QCoreApplication::processEvents();
    ASSERT_GE(painted.rects.size(), 3); // the fade in, the fade out and the clearing
    // The overlay is painted over the page's change too (with the bubble's step when they fall
    // in one frame); every other paint is the bubble's.
    int overPage = 0;
    for (const QRect &rect : std::as_const(painted.rects)) {
        if (rect.contains(pageChange)) {
            ++overPage;
            continue;
        }
        EXPECT_TRUE(bubble.contains(rect))
            << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
    }
    EXPECT_EQ(overPage, 1);
    EXPECT_EQ(painted.rects.last(), bubble);
    EXPECT_EQ(painted.toastPaints, painted.rects.size() - 1);
    EXPECT_EQ(painted.beneathOther, 1); // the page's own repaint only
    EXPECT_EQ(painted.beneathToast, painted.rects.size() - 1);
    EXPECT_TRUE(overlay->pendingRepaint().isEmpty());
}

// A toast of background work never lies over a dialog: it waits while one is open (one shown
// when a dialog opens goes back to waiting), and takes its turn once the dialogs have closed.
// Other toasts (a dialog's own messages) show at once.
TEST(ToastOverlay, ToastsOfBackgroundWorkWaitForOpenDialogsToClose)
{
    QWidget window;
    window.resize(800, 600);
    auto *overlay = new ToastOverlay(&window);
    overlay->setGeometry(window.rect());
    window.show();
    bool dialogOpen = true;
    overlay->setDialogTest([&dialogOpen] { return dialogOpen; });
    const auto background = [](const char *message) {
        ToastRequest request;
        request.message = QString::fromLatin1(message);
        request.durationMs = 80;
        request.waitForDialogs = true;
        showToast(request);
    };

    background("offline");
    background("offline"); // the same message is held once
    EXPECT_FALSE(overlay->isShowingToast());
    ASSERT_EQ(overlay->heldToasts().size(), 1);
    toast(QStringLiteral("name missing"), 80);
    EXPECT_EQ(overlay->currentToast().message, QStringLiteral("name missing"));

    // Closed, and at once another dialog: the held toast still waits.
    dialogOpen = false;
    overlay->dialogsChanged();
    dialogOpen = true;
    overlay->dialogsChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->heldToasts().size(), 1);

    dialogOpen = false;
    overlay->dialogsChanged();
    ASSERT_TRUE(spinUntil([&] { return overlay->currentToast().message == "offline"; }));
    EXPECT_TRUE(overlay->heldToasts().isEmpty());

    // A dialog opening over a toast of background work takes it off and holds it, with those
    // still waiting their turn; it comes back whole once the dialog has closed.
    background("later");
    dialogOpen = true;
    overlay->dialogsChanged();
    EXPECT_FALSE(overlay->isShowingToast());
    ASSERT_EQ(overlay->heldToasts().size(), 2);
    EXPECT_EQ(overlay->heldToasts()[0].message, QStringLiteral("offline"));
    EXPECT_EQ(overlay->heldToasts()[1].message, QStringLiteral("later"));
    dialogOpen = false;
    overlay->dialogsChanged();
    ASSERT_TRUE(spinUntil([&] { return overlay->currentToast().message == "offline"; }));
    ASSERT_TRUE(spinUntil([&] { return overlay->currentToast().message == "later"; }));
}

namespace {

QCoro::Task<> failingRefresh()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    throw std::runtime_error("network down");
}

} // namespace

TEST(NXRefreshIndicator, AFailedRefreshStopsSpinningAndTellsTheUser)
{
    languageProvider().set(QLocale(QLocale::English));
    RecordingToasts toasts;
    QStringList reported;
    HandledErrors::setSink([&](const QString &text) { reported << text; });
    auto *list = new QListWidget;
    NXRefreshIndicator indicator(list, [] { return failingRefresh(); });
    indicator.resize(300, 400);
    indicator.show();
    indicator.showAndRefresh();
    EXPECT_TRUE(indicator.isRefreshing());
    ASSERT_TRUE(spinUntil([&] { return !indicator.isRefreshing(); }));
    EXPECT_EQ(toasts.messages(), QStringList { QStringLiteral("Load Error!") });
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("network down")));
    HandledErrors::setSink({});
}

TEST(ToastOverlay, APlainToastStandsOutFromThePageInBothThemes)
{
    for (const bool dark : { false, true }) {
        AppTheme::instance().apply(AppTheme::build(dark));
        const ThemeData &theme = AppTheme::current();
        // The bubble over the page and over a dialog, and its text over the bubble.
        for (const QColor &page : { theme.canvasColor, theme.cardColor, theme.dialogBackground }) {
            QColor bubble = theme.toastBackground;
            const double a = bubble.alphaF();
            bubble = QColor::fromRgbF(bubble.redF() * a + page.redF() * (1 - a),
                bubble.greenF() * a + page.greenF() * (1 - a),
                bubble.blueF() * a + page.blueF() * (1 - a));
            EXPECT_GE(contrastRatio(bubble, page), 3.0) << (dark ? "dark" : "light");
            EXPECT_GE(contrastRatio(theme.toastText, bubble), 4.5) << (dark ? "dark" : "light");
        }
    }
    AppTheme::instance().apply(AppTheme::build(false));
}

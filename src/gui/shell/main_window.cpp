/*
 * Sets up the top-level window and decides when it may close. The caller gives it a root view, and
 * prepare() then sizes, places and shows it, creating the listener that resizeEvent and closeEvent
 * report to. While a view holds unsaved work, a close is refused and a question is put; a yes
 * closes the window a second time, now past the check.
 */
#include "gui/shell/main_window.h"

#include "base/startup/home_window_listener.h"
#include "base/startup/window_geometry.h"
#include "base/utils/when_done.h"
#include "gui/navigation/leave_guard.h"
#include "gui/shell/root_view.h"
#include "gui/theme/app_theme.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QIcon>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Nelvox"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/nelvox.svg")));
    setMinimumSize(WindowGeometry::kMinimumWidth, WindowGeometry::kMinimumHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&AppTheme::instance(), &AppTheme::changed, this, &MainWindow::refreshWindowBrightness);
}

MainWindow::~MainWindow() = default;

void MainWindow::setRootView(RootView *root)
{
    // Adding the view to the layout also makes this window its parent, so the window deletes it;
    // root_ is only a plain pointer to it.
    root_ = root;
    layout()->addWidget(root);
}

void MainWindow::prepare()
{
    const std::optional<double> storedW = WindowGeometry::storedSide(WindowGeometry::kWidthKey);
    const std::optional<double> storedH = WindowGeometry::storedSide(WindowGeometry::kHeightKey);
    const QSizeF limit = WindowGeometry::monitorLimit(ScreenSource::current().displays());
    const QSizeF start = WindowGeometry::startSize(storedW, storedH, limit);
    // A side with no stored value is logged as -1.
    qDebug() << "window start size" << start << "monitor limit" << limit << "stored"
             << storedW.value_or(-1) << storedH.value_or(-1);
    refreshWindowBrightness();

    const QSize size(static_cast<int>(std::lround(start.width())),
        static_cast<int>(std::lround(start.height())));
    // Raises each axis on its own to the minimum: with a minimum of 400 x 500, a start of 390 x
    // 700 becomes 400 x 700. This comes before the move, which centres by the final width and
    // height.
    resize(size.expandedTo(minimumSize()));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Created before show(), because Qt delivers the pending resize event on showing and the
    // listener has to exist by then. Until this point both event handlers skip it.
    listener_ = std::make_unique<HomeWindowListener>();
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void MainWindow::refreshWindowBrightness()
{
    // The title bar and frame belong to the desktop, and Qt 6.4 offers no way to ask for their
    // dark variant; the window's own area follows the theme through the application palette.
    darkFrame_ = AppTheme::isDark();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (listener_)
        listener_->onWindowResized(event->size());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The answer arrives later, so this close is ignored at once and the window stays open
    // meanwhile. A further close during that time is ignored too, without a second question.
    if (!leaveConfirmed_ && hasUnsavedWork(this)) {
        event->ignore();
        if (askingToLeave_)
            return; // the question is already up
        askingToLeave_ = true;
        const auto answered = [this](bool leave) {
            askingToLeave_ = false;
            if (!leave)
                return;
            // Set before close(), which enters this handler again; without the flag the same
            // question would come up once more.
            leaveConfirmed_ = true;
            close();
        };
        // A failed question counts as a no: the window stays, and the next close asks again.
        whenDone(confirmLeaving(this), this, answered,
            [answered](const TaskFailure &) { answered(false); });
        return;
    }
    if (listener_)
        listener_->onWindowClose();
    QWidget::closeEvent(event);
}

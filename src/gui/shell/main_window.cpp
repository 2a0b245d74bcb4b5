#include "shell/main_window.h"

#include <QLabel>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Nelvox"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/nelvox.svg")));
    setMinimumSize(400, 500);
    resize(1200, 700);
    auto *placeholder = new QLabel(QStringLiteral("Nelvox"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

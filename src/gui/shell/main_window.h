#pragma once

#include <QMainWindow>

// The application's one window. For now it shows a placeholder; the real start-up order,
// window sizing and home page arrive with the application shell.
class MainWindow : public QMainWindow
{
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

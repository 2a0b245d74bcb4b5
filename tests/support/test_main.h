#pragma once

// The shared body of the tests' mains: tests/support/core_test_main.cpp (the programs of
// tests/base, no widgets) and widgets_test_main.cpp (those of tests/gui and tests/support).

#include <QGuiApplication>

#include <functional>
#include <memory>

// Makes the application object of a test process.
using TestApplicationFactory = std::function<std::unique_ptr<QGuiApplication>(int &, char **)>;

// Prepares the process (platform, time zone, home folders), makes the application with
// `makeApplication`, then runs the tests selected by the command line; gives main's result.
int runTestMain(int argc, char **argv, const TestApplicationFactory &makeApplication);

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Runs a reference script of the source tree with python3 (`path` relative to the source
// folder, e.g. "tests/base/cycle/cycle_reference.py") and gives the lines it writes, empty lines
// left out. None, with a test failure added that says why, when python3 is missing or the script
// fails. The references compute expected values with Python's standard library, independently
// of the code under test.
std::optional<QStringList> runReferenceScript(
    const QString &path, const QStringList &arguments = {});

// The path of the file `path` of the source tree (relative to the source folder, e.g.
// "tests/base/calendar/lunar_months_reference.txt"), for data files the tests read.
QString sourceTreePath(const QString &path);

#pragma once

#include <QLoggingCategory>

// Debug lines of the local database (opening, creation, upgrades, statements). Off unless
// enabled with QT_LOGGING_RULES="nelvox.db.debug=true"; warnings always show.
Q_DECLARE_LOGGING_CATEGORY(lcDb)

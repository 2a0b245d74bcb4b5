#pragma once

#include "base/utils/state_holder.h"

#include <QLocale>
#include <QString>

// The display name of the network region the application uses ("Chinese mainland" or "Not
// Chinese mainland"), watched by the region rows; refreshed after every change of region.
StateHolder<QString> &locationProvider();

namespace LocationChoice {
// Stores the region (overseas or not) and refreshes the provider.
void choose(bool overseas);
// Reads the name again (after a change of region or of the display language).
void refresh();
// On opening the sign-in page: a system locale outside China moves a region that is not already
// overseas to overseas. It never moves back to the Chinese mainland. True when it moved.
bool guessLocation(const QLocale &systemLocale);
} // namespace LocationChoice

/*
 * Keeps one shared region name for views to watch and rereads it from `ImageHostConfig` whenever a
 * region is chosen.
 */
#include "base/user_info/location_provider.h"

#include "base/config/image_host_config.h"

StateHolder<QString> &locationProvider()
{
    // Lives for the whole run (views watch it until the end).
    static StateHolder<QString> *const holder
        = new StateHolder<QString>(ImageHostConfig::getLocationName());
    return *holder;
}

namespace LocationChoice {

void choose(bool overseas)
{
    // Stored first, because `refresh` reads the name back from the configuration.
    ImageHostConfig::updateLocation(overseas);
    refresh();
}

void refresh()
{
    locationProvider().set(ImageHostConfig::getLocationName());
}

bool guessLocation(const QLocale &systemLocale)
{
    // A region that is already overseas gives false without a write.
    if (!ImageHostConfig::maybeOverseas(systemLocale) || ImageHostConfig::isOverseas())
        return false;
    choose(true);
    return true;
}

} // namespace LocationChoice

#include "base/remote_config/base_config_kit_sub_config.h"

#include "base/records/json_reader.h"

bool BaseConfigKitSubConfig::inBuildRange(qint64 buildNumber) const
{
    const bool hasMin = minVersionCode >= 0;
    const bool hasMax = maxVersionCode > 0;
    if (hasMin && buildNumber < minVersionCode)
        return false;
    if (hasMax && buildNumber > maxVersionCode)
        return false;
    return true;
}

void BaseConfigKitSubConfig::readRange(const JsonReader &reader)
{
    minVersionCode = reader.intOr("minVersionCode", -1);
    maxVersionCode = reader.intOr("maxVersionCode", -1);
}

#pragma once

#include "base/utils/json.h"

#include <QtGlobal>

class JsonReader;

// The range of application builds to which a notice or an upgrade offer of the remote
// configuration applies: "minVersionCode" and "maxVersionCode", -1 when absent. A minimum below 0,
// or a maximum not above 0, sets no bound on that side.
class BaseConfigKitSubConfig
{
public:
    qint64 minVersionCode = -1;
    qint64 maxVersionCode = -1;

    // Whether `buildNumber` lies in the range, both bounds included.
    bool inBuildRange(qint64 buildNumber) const;

protected:
    // Reads both bounds (integers or null).
    void readRange(const JsonReader &reader);
};

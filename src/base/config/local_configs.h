#pragma once

// Two local preferences of the user, read once and kept for the run.
class LocalConfigs
{
public:
    static int getBillCategoryIconStyle();
    static bool isVibrateOn();
    static void resetCaches();
};

#pragma once

// Two local preferences of the signed-in user (of the signed-out use while nobody is signed in),
// read once per user scope and kept while it lasts: a change of user reads his own.
class LocalConfigs
{
public:
    static int getBillCategoryIconStyle();
    static bool isVibrateOn();
    static void resetCaches();
};

#pragma once

#include <QtGlobal>

// The one source of random numbers that rules read (random avatars and the like): the system's
// generator, or, while a test seeds it, a generator of that seed, so the numbers repeat.
class RandomSource
{
public:
    // A number in [lowest, highest), uniformly drawn.
    static int bounded(int lowest, int highest);
    // From now on numbers of a generator seeded with `seed`.
    static void seed(quint32 seed);
    // Back to the system's generator.
    static void useSystem();
};

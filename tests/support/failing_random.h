#pragma once

// OpenSSL's random source made to fail while one of these lives, as it does when the system
// cannot give random bytes: `RAND_bytes` answers 0. Installed through the (deprecated but still
// honoured) method hook, which `RAND_bytes` asks before its own generator.

#include <openssl/rand.h>

class FailingRandomSource
{
public:
    FailingRandomSource()
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        previous_ = RAND_get_rand_method();
        RAND_set_rand_method(&kFailing);
#pragma GCC diagnostic pop
    }
    ~FailingRandomSource()
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        RAND_set_rand_method(previous_);
#pragma GCC diagnostic pop
    }
    FailingRandomSource(const FailingRandomSource &) = delete;
    FailingRandomSource &operator=(const FailingRandomSource &) = delete;

private:
    static int fail(unsigned char *, int)
    {
        return 0;
    }
    static int status()
    {
        return 0;
    }

    static inline const RAND_METHOD kFailing { nullptr, &fail, nullptr, nullptr, &fail, &status };
    const RAND_METHOD *previous_ = nullptr;
};

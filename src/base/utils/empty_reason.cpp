/*
 * Tests in order of precedence, so without content a failed load while signed out gives SignedOut,
 * dropping the failure's message.
 */
#include "base/utils/empty_reason.h"

EmptyReason EmptyReason::of(const LoadState &state, bool hasContent, bool signedOut)
{
    if (hasContent || state.isIdle() || state.isLoading())
        return none();
    if (signedOut)
        return signedOutReason();
    if (state.hasFailed())
        return failed(state.message);
    return nothingYet();
}

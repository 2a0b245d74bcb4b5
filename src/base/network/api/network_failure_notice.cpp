#include "base/network/api/network_failure_notice.h"

namespace {

// A network failure was told and the service has not answered since.
bool toldSinceAnswer = false;

} // namespace

bool NetworkFailureNotice::shouldTell(bool backgroundRefresh)
{
    if (backgroundRefresh && toldSinceAnswer)
        return false;
    toldSinceAnswer = true;
    return true;
}

void NetworkFailureNotice::onAnswer()
{
    toldSinceAnswer = false;
}

void NetworkFailureNotice::reset()
{
    toldSinceAnswer = false;
}

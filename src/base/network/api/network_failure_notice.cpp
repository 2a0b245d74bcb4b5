#include "base/network/api/network_failure_notice.h"

namespace {

// A network failure or the offline notice was told and the service has not answered since.
bool toldSinceAnswer = false;

} // namespace

NetworkFailureNotice::Notice NetworkFailureNotice::noticeFor(const Failed &failed)
{
    if (!failed.backgroundRefresh) {
        toldSinceAnswer = true;
        return Notice::Failure;
    }
    if (!failed.signedIn || !failed.unreachable || toldSinceAnswer)
        return Notice::None;
    toldSinceAnswer = true;
    return Notice::Offline;
}

void NetworkFailureNotice::onAnswer()
{
    toldSinceAnswer = false;
}

void NetworkFailureNotice::reset()
{
    toldSinceAnswer = false;
}

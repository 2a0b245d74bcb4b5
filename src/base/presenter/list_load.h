#pragma once

#include "base/presenter/page_loader.h"
#include "base/utils/asked_by.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

// The steps of one load of a list: what is stored, shown at once, then the server's list when
// the stored one calls for it. `L` is what the read gives, `R` what the server call gives (an
// `ApiResult<T>`, or any other value; see `LoadSteps`).
template<typename L, typename R> struct ListLoadSteps
{
    // Reads the stored list (may throw). None: nothing is read and the server is asked at once.
    std::function<L()> read {};
    // Shows what `read` gave.
    std::function<void(L)> show {};
    // Given what `read` gave, once it is shown: whether the server is asked. None: never.
    std::function<bool(const L &)> askServer {};
    // The server call and the taking of its successful answer, as in `LoadSteps`.
    std::function<QCoro::Task<R>()> remote {};
    std::function<void(R)> showRemote {};
    std::optional<AskedBy> askedBy {};
    const char *askedByWhat = "list load";
};

// One load of a list through `loader`, superseding the load under way: `read` and `show` as one
// load (at once), then, unless it failed or `askServer` says no, the server call as a second
// load, whose answer is taken only while it is the newest load, its loader lives and (with
// `askedBy`) the user who asked is still the one signed in. The loader's state is Loading from
// the read until the load ends, Failed when a step threw or the server refused. Every loaded
// list goes through here: the list sheets (their three steps, the stored lists of the server)
// and the presenters that show one.
template<typename L, typename R> void loadList(PageLoader &loader, ListLoadSteps<L, R> steps)
{
    if (steps.read) {
        bool ask = false;
        loader.template load<R>({ .local = [&steps, &ask] {
            L local = steps.read();
            if (steps.show)
                steps.show(local);
            ask = steps.askServer && steps.askServer(local);
        } });
        if (!ask || !loader.state.get().isLoaded())
            return;
    }
    loader.template load<R>({
        .remote = std::move(steps.remote),
        .showRemote = std::move(steps.showRemote),
        .askedBy = std::move(steps.askedBy),
        .askedByWhat = steps.askedByWhat,
    });
}

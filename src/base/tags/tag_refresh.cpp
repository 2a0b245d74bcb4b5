#include "base/tags/tag_refresh.h"

#include "base/config/user_api_configs.h"
#include "base/eventbus/typed_events.h"

StateHolder<int> &refreshTagListProvider()
{
    static StateHolder<int> holder(0);
    return holder;
}

StateHolder<int> &refreshArchiveTagProvider()
{
    static StateHolder<int> holder(0);
    return holder;
}

StateHolder<int> &refreshTagsSelectProvider()
{
    static StateHolder<int> holder(0);
    return holder;
}

void refreshTagViews()
{
    refreshTagListProvider().bump();
    refreshArchiveTagProvider().bump();
    refreshTagsSelectProvider().bump();
}

StateHolder<QList<Tag>> &billTagsProvider()
{
    static StateHolder<QList<Tag>> holder;
    return holder;
}

StateHolder<bool> &billTagSwitchProvider()
{
    // Lives for the whole run; the switch is the signed-in user's, so it is read again for
    // whoever signs in (or out).
    static StateHolder<bool> *const holder
        = AccountEvents::newUserSwitch(&UserApiConfigs::isTagEnabled);
    return *holder;
}

void reloadBillTagSwitch()
{
    billTagSwitchProvider().set(UserApiConfigs::isTagEnabled());
}

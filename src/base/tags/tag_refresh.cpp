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
    static StateHolder<bool> *const holder = [] {
        auto *made = new StateHolder<bool>(UserApiConfigs::isTagEnabled());
        AccountEvents::followUser(made, [made] { made->set(UserApiConfigs::isTagEnabled()); });
        return made;
    }();
    return *holder;
}

void reloadBillTagSwitch()
{
    billTagSwitchProvider().set(UserApiConfigs::isTagEnabled());
}

#include "base/tags/tag_refresh.h"

#include "base/config/user_api_configs.h"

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
    static StateHolder<bool> holder { UserApiConfigs::isTagEnabled() };
    return holder;
}

void reloadBillTagSwitch()
{
    billTagSwitchProvider().set(UserApiConfigs::isTagEnabled());
}

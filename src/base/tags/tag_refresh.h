#pragma once

#include "base/records/tag.h"
#include "base/utils/state_holder.h"

#include <QList>

// The three counters through which the tag views reload from the database: the tag list page
// watches `refreshTagListProvider`, the archived-tags page `refreshArchiveTagProvider`, an open
// tag selector `refreshTagsSelectProvider`. They start at 0 and live for the whole run.
StateHolder<int> &refreshTagListProvider();
StateHolder<int> &refreshArchiveTagProvider();
StateHolder<int> &refreshTagsSelectProvider();

// After every change of tags or groups: raises the three counters by one, in the order above.
void refreshTagViews();

// The tags chosen for the bill being edited. The tag selector writes a copy of its selection
// here after every change, whoever opened it; the bill editor hands its tags to the selector as
// the starting selection and reads the chosen ones back from here.
StateHolder<QList<Tag>> &billTagsProvider();

// Whether tags are on for the signed-in user (`billTagSwitchProvider`): the user configuration's
// "tagon" (off when absent), read when first asked, on every sign-in and sign-out (and after the
// user's settings were read anew) and after `reloadBillTagSwitch`; the settings' Tags switch sets
// it.
StateHolder<bool> &billTagSwitchProvider();
void reloadBillTagSwitch();

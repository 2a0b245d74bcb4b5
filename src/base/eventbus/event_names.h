#pragma once

#include <QLatin1String>

// The names of the events on the bus, with their payloads. Senders and listeners use these
// constants, never their own spelling.

// true when a user and his login token are present, else false; after a sign-in or sign-out.
inline constexpr QLatin1String kEventAccountChange("account.change");
// as "account.change"; after the signed-in user's profile was updated.
inline constexpr QLatin1String kEventAccountRefresh("account.refresh");
// none; after the password was set.
inline constexpr QLatin1String kEventAccountSetPwdSuccess("account.setpwd.success");
// the deleted Asset.
inline constexpr QLatin1String kEventAssetDelete("asset.delete");
// the changed Asset, or none.
inline constexpr QLatin1String kEventAssetDetailChangeSingle("asset.detail_change_single");
// integer: a debt or loan subtype.
inline constexpr QLatin1String kEventAssetRefreshDebtLocal("asset.refresh_debt_local");
// none.
inline constexpr QLatin1String kEventAssetRefreshForce("asset.refresh_force");
// none.
inline constexpr QLatin1String kEventAssetRefreshLocal("asset.refresh_local");
// the saved Asset.
inline constexpr QLatin1String kEventAssetSubmit("asset.submit");
// integer: an account id.
inline constexpr QLatin1String kEventAssetTrendRefresh("asset_trend.refresh");
// the new Bill.
inline constexpr QLatin1String kEventBillAdd("bill.add");
// none.
inline constexpr QLatin1String kEventBillBaoxiaoChange("bill.baoxiao_change");
// the deleted Bill.
inline constexpr QLatin1String kEventBillDelete("bill.delete");
// the changed Bill.
inline constexpr QLatin1String kEventBillEdit("bill.edit");
// none.
inline constexpr QLatin1String kEventBillMainRefreshLocal("bill.main_refresh_local");
// none.
inline constexpr QLatin1String kEventBillMainRefreshUi("bill.main_refresh_ui");
// a list of an integer (the records a synchronisation run brought and sent), a list of integers
// (the bills its push marked synchronised) and a bool (whether it changed stored bills otherwise).
inline constexpr QLatin1String kEventBillOnSyncSuccess("bill.on_sync_success");
// a list of one integer: the book id.
inline constexpr QLatin1String kEventBookDelete("book.delete");
// none.
inline constexpr QLatin1String kEventBookRangeChanged("book.rangechanged");
// the saved Book.
inline constexpr QLatin1String kEventBookSubmit("book.submit");
// none; after the current book changed.
inline constexpr QLatin1String kEventBookSwitch("book.switch");
// a list of one integer (a saved book's visibility), or none.
inline constexpr QLatin1String kEventBookRefreshLocal("book_refresh_local");
// none.
inline constexpr QLatin1String kEventCardSubmit("card.submit");
// a list of two integers: the category id and its bill type.
inline constexpr QLatin1String kEventCategoryDelete("category.delete");
// integer: the bill type of the reordered categories.
inline constexpr QLatin1String kEventCategoryReorder("category.reorder");
// integer: the bill type of the changed category.
inline constexpr QLatin1String kEventCategoryUpdate("category.update");
// none.
inline constexpr QLatin1String kEventCurrencySelectChange("currency.select_change");
// none.
inline constexpr QLatin1String kEventGracePeriodRefresh("grace_period.refresh");
// the changed Installment, or none.
inline constexpr QLatin1String kEventInstallRefreshDetails("install_refresh_details");
// none.
inline constexpr QLatin1String kEventInstallRefreshLoc("install_refresh_loc");
// the new value of the money-colour switch (bool).
inline constexpr QLatin1String kEventMoneyColorSwitch("money_color_switch");
// none.
inline constexpr QLatin1String kEventRepeatTaskRefreshLoc("repeattask_refresh_loc");
// a list of two texts: the authorisation code and the state.
inline constexpr QLatin1String kEventWechatAuthCallback("wechat_auth_callback");

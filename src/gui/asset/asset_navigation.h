#pragma once

#include "base/records/asset.h"

// Where an account leads, by its kind: the page a tap opens and the editor of the edit action.
namespace asset_navigation {

enum class DetailTarget : quint8 {
    Common, // cash, stored-value and investment accounts (types 1, 3, 4): the detail page
    Credit, // credit cards (type 2): the detail page with the card's header
    DebtLoan, // debts and loans (types 5, 6): "DebtAssetDetailPage"
    None, // any other type: the toast "Not Supported"
};

DetailTarget detailTargetOf(int type);

// Opens the account's detail page by its kind (through the page named "AssetDetailPage" with
// "id", whose opener reads the stored account and dispatches on `detailTargetOf`).
void gotoDetails(const Asset &asset);

// Opens the editor of the account: "SubmitAssetPage" with "id" for types 1 to 4,
// "SubmitLoanPage" with "id" for type 5; nothing for other types.
void gotoEdit(const Asset &asset);

} // namespace asset_navigation

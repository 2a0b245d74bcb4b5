#include "gui/shell/asset_pages.h"

#include "base/account/account_manager.h"
#include "base/asset/asset_detail_presenter.h"
#include "base/asset/asset_lookup.h"
#include "base/asset/asset_page_args.h"
#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/utils/toast.h"
#include "gui/asset/append_debt_page.h"
#include "gui/asset/asset_detail_page.h"
#include "gui/asset/asset_navigation.h"
#include "gui/asset/asset_sort_page.h"
#include "gui/asset/asset_submit_page.h"
#include "gui/asset/debt_asset_detail_page.h"
#include "gui/asset/debt_loan_home_page.h"
#include "gui/asset/hide_asset_list_page.h"
#include "gui/asset/loan_submit_page.h"
#include "gui/asset/pay_debt_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/placeholder_pages.h"
#include "gui/theme/icons.h"

void registerAssetPages()
{
    // "id": the stored account, opened by its kind: cards and the common kinds here, debts and
    // loans on "DebtAssetDetailPage", any other kind the toast "Not Supported".
    const auto detailPage = [](const AssetDetailPageArgs &page) -> QWidget * {
        std::optional<Asset> asset = asset_lookup::findWithInstallments(
            page.id, AccountManager::accountManager().signedInUserId());
        if (!asset) // deleted meanwhile (a late link): nothing to show
            return new PlaceholderPage([] { return S::current().asset_detail_title(); },
                [] { return S::current().not_support(); }, Icons::kWallet);
        AssetDetailPresenter::markSharedLimit(
            *asset, nullptr, AccountManager::accountManager().signedInUserId());
        return new AssetDetailPage(std::move(*asset), UserSession::app());
    };
    PageCatalog::registerOpener<AssetDetailPageArgs>(
        [detailPage](const AssetDetailPageArgs &page) {
            const std::optional<Asset> asset = asset_lookup::find(page.id);
            switch (asset ? asset_navigation::detailTargetOf(asset->type)
                          : asset_navigation::DetailTarget::Common) {
            case asset_navigation::DetailTarget::Common:
            case asset_navigation::DetailTarget::Credit:
                gotoPage(Navigator::root(), detailPage(page));
                break;
            case asset_navigation::DetailTarget::DebtLoan:
                openPage(DebtAssetDetailPageArgs { .id = page.id });
                break;
            case asset_navigation::DetailTarget::None:
                toast(S::current().not_support());
                break;
            }
        },
        detailPage);
    // The account editor (`SubmitAssetArgs`). A dialog on the desktop layout, else a page.
    PageCatalog::registerOpener<SubmitAssetArgs>(
        [](const SubmitAssetArgs &args) {
            if (std::optional<AssetSubmitArgs> submit = AssetSubmitPresenter::argsOf(args))
                AssetSubmitPage::show(Navigator::root(), std::move(*submit), UserSession::app());
        },
        [](const SubmitAssetArgs &args) -> QWidget * {
            std::optional<AssetSubmitArgs> submit = AssetSubmitPresenter::argsOf(args);
            return submit ? new AssetSubmitPage(std::move(*submit), UserSession::app()) : nullptr;
        });
    PageCatalog::registerPage<HideAssetListPageArgs>(
        [](const HideAssetListPageArgs &) -> QWidget * {
            return new HideAssetListPage(UserSession::app());
        });
    // `AssetSortArgs`: "type", with "stype" (-1: any; debts and loans give theirs) and "status".
    PageCatalog::registerPage<AssetSortArgs>([](const AssetSortArgs &page) -> QWidget * {
        return new AssetSortPage(
            page.type, UserSession::app(), page.stype.value_or(-1), page.status.value_or(0));
    });
    // Debts and loans (`SubmitLoanArgs`): "id" edits that stored debt or loan; else "stype"
    // creates one. A dialog on the desktop layout, else a page.
    const auto loanArgs
        = [](const SubmitLoanArgs &page) -> std::optional<std::pair<int, std::optional<Asset>>> {
        if (page.id) {
            std::optional<Asset> asset = asset_lookup::find(*page.id);
            if (!asset || !asset->isDebtLoan())
                return std::nullopt;
            return std::pair { asset->stype, std::move(asset) };
        }
        return std::pair { page.stype.value_or(Asset::kSubTypeDebt), std::optional<Asset>() };
    };
    PageCatalog::registerOpener<SubmitLoanArgs>(
        [loanArgs](const SubmitLoanArgs &args) {
            if (auto loan = loanArgs(args))
                SubmitLoanPage::show(
                    Navigator::root(), loan->first, UserSession::app(), std::move(loan->second));
        },
        [loanArgs](const SubmitLoanArgs &args) -> QWidget * {
            auto loan = loanArgs(args);
            return loan
                ? new SubmitLoanPage(loan->first, std::move(loan->second), UserSession::app())
                : nullptr;
        });
    // "id": a stored debt or loan (any other account: its own detail page).
    PageCatalog::registerPage<DebtAssetDetailPageArgs>(
        [](const DebtAssetDetailPageArgs &page) -> QWidget * {
            std::optional<Asset> asset = asset_lookup::find(page.id);
            if (!asset)
                return new PlaceholderPage([] { return S::current().asset_detail_title(); },
                    [] { return S::current().not_support(); }, Icons::kWallet);
            if (!asset->isDebtLoan())
                return new AssetDetailPage(std::move(*asset), UserSession::app());
            return new DebtAssetDetailPage(std::move(*asset), UserSession::app());
        });
    // More borrowing or lending (`AppendDebtArgs`): "bill" edits that bill; else "id", a stored
    // debt or loan, is added to.
    PageCatalog::registerPage<AppendDebtArgs>([](const AppendDebtArgs &page) -> QWidget * {
        if (page.bill)
            return new AppendDebtPage(*page.bill, UserSession::app());
        std::optional<Asset> asset = asset_lookup::find(page.id.value_or(-1));
        if (!asset || !asset->isDebtLoan())
            return new PlaceholderPage([] { return S::current().asset_type_debtloan(); },
                [] { return S::current().debtloan_missing(); }, Icons::kWallet);
        return new AppendDebtPage(std::move(*asset), UserSession::app());
    });
    // A repayment or receipt: "id", a stored debt or loan.
    PageCatalog::registerPage<PayDebtPageArgs>([](const PayDebtPageArgs &page) -> QWidget * {
        std::optional<Asset> asset = asset_lookup::find(page.id);
        if (!asset || !asset->isDebtLoan())
            return new PlaceholderPage([] { return S::current().asset_type_debtloan(); },
                [] { return S::current().debtloan_missing(); }, Icons::kWallet);
        return new PayDebtPage(std::move(*asset), UserSession::app());
    });
    // `DebtLoanHomeArgs`: "stype" (51 debts, 52 loans), "status" (0 open, 1 finished).
    PageCatalog::registerPage<DebtLoanHomeArgs>([](const DebtLoanHomeArgs &page) -> QWidget * {
        return new DebtLoanHomePage(page.stype, page.status, UserSession::app());
    });
}

#include "gui/shell/asset_pages.h"

#include "base/account/account_manager.h"
#include "base/database/asset_dao.h"
#include "base/database/installment_dao.h"
#include "base/intl/s.h"
#include "base/utils/toast.h"
#include "gui/asset/asset_detail_page.h"
#include "gui/asset/debt_asset_detail_page.h"
#include "gui/asset/append_debt_page.h"
#include "gui/asset/asset_navigation.h"
#include "gui/asset/asset_sort_page.h"
#include "gui/asset/debt_loan_home_page.h"
#include "gui/asset/asset_submit_page.h"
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
    const PageCatalog::Factory detailPage = [](const PageArgs &args) -> QWidget * {
        AssetDao dao;
        std::optional<Asset> asset = dao.findById(args.value(QStringLiteral("id")).toLongLong());
        if (!asset) // deleted meanwhile (a late link): nothing to show
            return new PlaceholderPage([] { return S::current().asset_detail_title(); },
                [] { return S::current().not_support(); }, Icons::kWallet);
        asset->installmentList = InstallmentDao().listByAsset(
            AccountManager::accountManager().signedInUserId(), asset->assetId);
        return new AssetDetailPage(std::move(*asset));
    };
    PageCatalog::registerOpener(QStringLiteral("AssetDetailPage"), [detailPage](const PageArgs &args) {
        const std::optional<Asset> asset = AssetDao().findById(args.value(QStringLiteral("id")).toLongLong());
        switch (asset ? asset_navigation::detailTargetOf(asset->type) : asset_navigation::DetailTarget::Common) {
        case asset_navigation::DetailTarget::Common:
        case asset_navigation::DetailTarget::Credit:
            gotoPage(Navigator::root(), detailPage(args));
            break;
        case asset_navigation::DetailTarget::DebtLoan:
            PageRegistry::instance().open(QStringLiteral("DebtAssetDetailPage"), args);
            break;
        case asset_navigation::DetailTarget::None:
            toast(S::current().not_support());
            break;
        }
    }, detailPage);
    // The account editor: "id" edits that account; "type", "stype" (with the type's "name")
    // and the bank's "bank" make a new one. A dialog on the desktop layout, else a page.
    PageCatalog::registerOpener(
        QStringLiteral("SubmitAssetPage"),
        [](const PageArgs &args) {
            if (std::optional<AssetSubmitArgs> submit = AssetSubmitPresenter::argsFromLink(args))
                AssetSubmitPage::show(Navigator::root(), std::move(*submit));
        },
        [](const PageArgs &args) -> QWidget * {
            std::optional<AssetSubmitArgs> submit = AssetSubmitPresenter::argsFromLink(args);
            return submit ? new AssetSubmitPage(std::move(*submit)) : nullptr;
        });
    PageCatalog::registerPage(QStringLiteral("HideAssetListPage"),
        [](const PageArgs &) -> QWidget * { return new HideAssetListPage; });
    // "type", with "stype" (-1: any; debts and loans give theirs) and "status" (0 when absent).
    PageCatalog::registerPage(QStringLiteral("AssetSortPage"), [](const PageArgs &args) -> QWidget * {
        return new AssetSortPage(args.value(QStringLiteral("type")).toInt(),
            args.value(QStringLiteral("stype"), -1).toInt(), args.value(QStringLiteral("status"), 0).toInt());
    });
    // Debts and loans: "id" edits that stored debt or loan; else "stype" (51 a debt, 52 a loan)
    // creates one. A dialog on the desktop layout, else a page.
    const auto loanArgs = [](const PageArgs &args) -> std::optional<std::pair<int, std::optional<Asset>>> {
        if (args.contains(QStringLiteral("id"))) {
            std::optional<Asset> asset = AssetDao().findById(args.value(QStringLiteral("id")).toLongLong());
            if (!asset || !asset->isDebtLoan())
                return std::nullopt;
            return std::pair { asset->stype, std::move(asset) };
        }
        const int stype = args.value(QStringLiteral("stype"), Asset::kSubTypeDebt).toInt();
        if (stype != Asset::kSubTypeDebt && stype != Asset::kSubTypeLoan)
            return std::nullopt;
        return std::pair { stype, std::optional<Asset>() };
    };
    PageCatalog::registerOpener(
        QStringLiteral("SubmitLoanPage"),
        [loanArgs](const PageArgs &args) {
            if (auto loan = loanArgs(args))
                SubmitLoanPage::show(Navigator::root(), loan->first, std::move(loan->second));
        },
        [loanArgs](const PageArgs &args) -> QWidget * {
            auto loan = loanArgs(args);
            return loan ? new SubmitLoanPage(loan->first, std::move(loan->second)) : nullptr;
        });
    // "id": a stored debt or loan (any other account: its own detail page).
    PageCatalog::registerPage(QStringLiteral("DebtAssetDetailPage"), [](const PageArgs &args) -> QWidget * {
        std::optional<Asset> asset = AssetDao().findById(args.value(QStringLiteral("id")).toLongLong());
        if (!asset)
            return new PlaceholderPage([] { return S::current().asset_detail_title(); },
                [] { return S::current().not_support(); }, Icons::kWallet);
        if (!asset->isDebtLoan())
            return new AssetDetailPage(std::move(*asset));
        return new DebtAssetDetailPage(std::move(*asset));
    });
    // More borrowing or lending: "bill" (a `Bill` of type 6 or 7) edits that bill; else "id", a
    // stored debt or loan, is added to.
    PageCatalog::registerPage(QStringLiteral("AppendDebtPage"), [](const PageArgs &args) -> QWidget * {
        const QVariant bill = args.value(QStringLiteral("bill"));
        if (bill.canConvert<Bill>())
            return new AppendDebtPage(bill.value<Bill>());
        std::optional<Asset> asset = AssetDao().findById(args.value(QStringLiteral("id")).toLongLong());
        if (!asset || !asset->isDebtLoan())
            return new PlaceholderPage([] { return S::current().asset_type_debtloan(); },
                [] { return S::current().debtloan_missing(); }, Icons::kWallet);
        return new AppendDebtPage(std::move(*asset));
    });
    // A repayment or receipt: "id", a stored debt or loan.
    PageCatalog::registerPage(QStringLiteral("PayDebtPage"), [](const PageArgs &args) -> QWidget * {
        std::optional<Asset> asset = AssetDao().findById(args.value(QStringLiteral("id")).toLongLong());
        if (!asset || !asset->isDebtLoan())
            return new PlaceholderPage([] { return S::current().asset_type_debtloan(); },
                [] { return S::current().debtloan_missing(); }, Icons::kWallet);
        return new PayDebtPage(std::move(*asset));
    });
    // "stype" (51 debts, 52 loans), "status" (0 open, 1 finished).
    PageCatalog::registerPage(QStringLiteral("DebtLoanHomePage"), [](const PageArgs &args) -> QWidget * {
        return new DebtLoanHomePage(args.value(QStringLiteral("stype"), Asset::kSubTypeDebt).toInt(),
            args.value(QStringLiteral("status"), 0).toInt());
    });
}

#pragma once

#include "base/bill/bill_editor_model.h"
#include "base/database/book_dao.h"
#include "base/eventbus/event_names.h"
#include "base/records/book.h"
#include "base/records/category.h"

#include "support/balance_fixture.h"
#include "support/fake_clock.h"
#include "support/ledger_check.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <functional>
#include <memory>
#include <optional>

// The screen's side of the editor as a test answers it: each dialog is recorded, the currency
// dialog confirms the values it shows as `answerCurrency` changes them (none: it is cancelled),
// and the image panel holds `panelItems`.
class RecordingEditorDialogs : public BillEditorDialogs
{
public:
    void showCurrencyConvert(int billType, const std::optional<Asset> &asset,
        const CurrencyValues &values,
        std::function<void(const CurrencyValues &)> onConfirm) override
    {
        ++currencyDialogs;
        lastType = billType;
        lastAsset = asset;
        lastValues = values;
        if (answerCurrency) {
            CurrencyValues confirmed = values;
            answerCurrency(confirmed);
            onConfirm(confirmed);
        }
    }
    void chooseCurrency(std::function<void(const QString &)> onPicked) override
    {
        ++currencySheets;
        if (!pickedCurrency.isEmpty())
            onPicked(pickedCurrency);
    }
    void showCouponTips() override { ++couponTips; }
    void showHuanKuanTips() override { ++huanKuanTips; }
    void closePage() override { ++closes; }
    std::optional<ImagePanelItems> imagePanelItems() const override { return panelItems; }

    std::function<void(CurrencyValues &)> answerCurrency; // none: the dialog is cancelled
    std::optional<ImagePanelItems> panelItems; // what the open image panel holds; none: no panel
    QString pickedCurrency;
    int currencyDialogs = 0;
    int currencySheets = 0;
    int couponTips = 0;
    int huanKuanTips = 0;
    int closes = 0;
    int lastType = -1;
    std::optional<Asset> lastAsset;
    std::optional<CurrencyValues> lastValues;
};

// A database with user "u1"'s accounts, the editor opened over it, the pushes counted, toasts,
// asset and bill events recorded, and the clock fixed.
class EditorTest : public BalanceTest
{
protected:
    static Category category(qint64 id, int type = 0, qint64 bookId = -1)
    {
        Category c(QStringLiteral("c%1").arg(id), type);
        c.id = id;
        c.bookId = bookId;
        c.userid = balance::kUser;
        return c;
    }

    BillEditorEnv env()
    {
        BillEditorEnv e;
        e.userId = balance::kUser;
        e.signedIn = true;
        e.currentBook = Book(-1, balance::kUser, QStringLiteral("book"));
        e.db = dbp();
        e.startPush = [this] { ++pushes; };
        return e;
    }

    BillEditorModel &open(
        BillEditorArgs args = {}, std::optional<BillEditorEnv> with = std::nullopt)
    {
        model.reset();
        model = std::make_unique<BillEditorModel>(std::move(args), with ? *with : env(), &dialogs);
        return *model;
    }

    // Keys as typed on the keypad: digits, '.', '+', '-', 's' save, 'a' save again.
    bool type(const char *typed)
    {
        bool last = false;
        for (const char *c = typed; *c; ++c) {
            int index = 0;
            switch (*c) {
            case '.':
                index = CalculatePanelState::kIndexSeparator;
                break;
            case '+':
                index = CalculatePanelState::kIndexPlus;
                break;
            case '-':
                index = CalculatePanelState::kIndexMinus;
                break;
            case 's':
                index = CalculatePanelState::kIndexSave;
                break;
            case 'a':
                index = CalculatePanelState::kIndexSaveAgain;
                break;
            default: {
                const int d = *c - '0';
                index = d == 0 ? CalculatePanelState::kIndexZero : (d - 1) / 3 * 4 + (d - 1) % 3;
            }
            }
            last = model->keypad().onCellCallback(index);
        }
        return last;
    }

    // The bills stored, newest id last.
    QList<Bill> storedBills()
    {
        std::vector<Bill> rows = BillDao(dbp()).queryBills(Where::sql({ "id>?" }, { 0 }));
        QList<Bill> out(rows.begin(), rows.end());
        std::sort(out.begin(), out.end(), [](const Bill &a, const Bill &b) { return a.id < b.id; });
        return out;
    }

    void expectLedgerHolds()
    {
        const QStringList faults = ledger->check();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }

    // Takes the opening balances: call after storing the accounts.
    void openLedger() { ledger = std::make_unique<LedgerCheck>(db()); }

    FakeClock clock;
    TempSettings settings;
    RecordingToasts toasts;
    EventRecorder billEvents { QStringList { kEventBillAdd, kEventBillEdit } };
    RecordingEditorDialogs dialogs;
    int pushes = 0;
    std::unique_ptr<LedgerCheck> ledger;
    std::unique_ptr<BillEditorModel> model;
};

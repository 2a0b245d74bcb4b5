// The reimbursement finish form driven through its dialogs: the custom amount dialog (too large
// refused, then a smaller amount), a receiving account in another currency that opens the
// conversion dialog on the first press, the confirmation (cancelled: nothing sent; confirmed:
// sent) and the reimbursement stored: the service's records and account, the account
// remembered, the selection emptied and the form, shown as a sheet, closed.

#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/currency_dao.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/reimburse/bx_finish_presenter.h"
#include "base/reimburse/select_bill_notifier.h"
#include "gui/currency/currency_choose_widget.h"
#include "gui/currency/currency_convert_dialog.h"
#include "gui/kit/dialog_text_field.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/process_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/tips_sheet.h"
#include "gui/reimburse/baoxiao_finish_sheet.h"

#include "support/currency_fixture.h"
#include "support/recording_toasts.h"
#include "support/widget_screenshot.h"

#include "gui/bill/editor/bill_gui_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Plays a user at the finish form, over a stored currency table, two open bills and a service
// double. One Done button leads to different dialogs depending on what the presenter holds:
// without a conversion it opens the currency dialog, with one it asks for confirmation, and only a
// confirmed press sends. The double computes its answer from the database but writes nothing
// there, so the balances and records read back afterwards show that the answer was stored. The
// selection belongs to the fixture and is handed to each form, which lets a test see it emptied
// after the form has gone.
constexpr qint64 kUsdAccount = 3;

// Bills 10 (30.00) and 11 (50.00) sit on account 1 without a currency of their own, while account
// 3 is in USD and starts with 10. The form therefore opens on 80.00, and choosing account 3 makes
// a conversion necessary.
class BoxiaoFinishSheetTest : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, since the database and the service double used below are its
        // members.
        EditorWindowTest::SetUp();
        UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
        using currency_fixture::currency;
        CurrencyDao(db.get()).saveAll(
            { currency(QStringLiteral("CNY"), 1, 1), currency(QStringLiteral("USD"), 7, 1) });
        recordExpire(QStringLiteral("currency_list_refresh"));
        Asset usd = account(kUsdAccount, 10);
        usd.name = QStringLiteral("Dollar card");
        usd.currency = QStringLiteral("USD");
        AssetDao(db.get()).insertOrReplace(usd);
        for (const auto &[id, money] : { std::pair<qint64, double> { 10, 30 }, { 11, 50 } }) {
            Bill b;
            b.id = id;
            b.userid = QStringLiteral("u1");
            b.bookId = kBook;
            b.type = Bill::kTypeBaoxiao;
            b.money = money;
            b.assetid = 1;
            // The id doubles as the offset in seconds, so bill 10 is one second older than bill
            // 11. The split of a partial amount depends on that order.
            b.time = 1700000000 + id;
            b.status = Bill::kStatusSynced;
            BillDao(db.get()).insertOrReplace(b);
            sources << b;
        }
        // The service makes one record per entry into "did", lists it on its source and pays
        // the account the target values.
        api.service.on(QStringLiteral("baoxiao/baoxiao"), [this](const FakeService::Request &r) {
            const Json v = Json::parse(r.field(QStringLiteral("v")).toStdString());
            // A copy of the stored account: adding to it below changes only the reply. "did" and
            // the keys of "v" must be ids of stored rows.
            Asset paid = *AssetDao(db.get()).findById(r.field(QStringLiteral("did")).toLongLong());
            Json bills = Json::array();
            qint64 recordId = 900;
            for (const auto &[key, entry] : v.items()) {
                Bill src = *BillDao(db.get()).findById(QString::fromStdString(key).toLongLong());
                // Each entry has to carry "curr", so this handler serves converted reimbursements
                // only.
                const double target = entry["curr"]["tv"].get<double>();
                Bill record;
                record.id = ++recordId;
                record.userid = src.userid;
                record.bookId = src.bookId;
                record.type = Bill::kTypeBaoxiaoRecord;
                // The record holds the target currency and its source bill the source currency.
                // For bill 10, sent as 30 to 4.2, record 901 gets money 4.2 and the bill's list
                // gets 901 with 30.
                record.money = target;
                record.assetid = paid.assetId;
                record.packId = 77;
                record.time = 1700100000;
                record.status = Bill::kStatusSynced;
                BillExtra recordExtra;
                recordExtra.bxsid = src.id;
                record.extra = recordExtra;
                // Starts from the extra data the bill already has, so that only its reimbursement
                // list is replaced.
                BillExtra extra = src.extra.value_or(BillExtra());
                extra.bxs = BillAmountList { { record.id, entry["curr"]["sv"].get<double>() } };
                src.extra = extra;
                bills.push_back(src.toJson());
                bills.push_back(record.toJson());
                paid.money += target;
            }
            // The account goes back with its new balance, not with the difference: 10 + 4.2 + 4.2
            // = 18.4.
            return FakeService::Reply::ok(Json { { "asset", paid.toJson() }, { "bills", bills } });
        });
        selection.addAll(sources);
    }
    void TearDown() override
    {
        // The switch is set through a static call and is not part of the fixture, so it is put
        // back to 0 here; otherwise it could stay on for tests that run later.
        UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 0);
        EditorWindowTest::TearDown();
    }
    int requests() { return api.service.requestCount(QStringLiteral("baoxiao/baoxiao")); }

    SelectBillNotifier selection;
    QList<Bill> sources;
};

TEST_F(BoxiaoFinishSheetTest, ThroughItsDialogsToAStoredReimbursement)
{
    RecordingToasts toasts;
    auto *form = new BoxiaoFinishSheet(
        true, selection, QStringLiteral("u1"), UserSession::app(), db.get());
    nav->push(form);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->amountValue()->text(), QStringLiteral("80.00"));

    // The custom amount: above 50,000,000 refused, the dialog kept with the typing and the
    // total kept, then 60.
    const auto typeAmount = [this, form](const QString &text, bool refused) {
        form->inputMoney();
        auto *dialog = top<TextFieldAlertDialog>();
        // A fatal assertion leaves only this lambda, not the test, and it requires the lambda to
        // return void.
        ASSERT_NE(dialog, nullptr);
        dialog->field()->setFocus();
        QTest::keyClicks(dialog->field(), text);
        dialog->confirmButton()->click();
        QCoreApplication::processEvents();
        if (refused) {
            // A refusal leaves the dialog on top, so it has to be cancelled here before the form
            // can be on top again. An accepted amount closes the dialog by itself, and both ways
            // end at the same check.
            EXPECT_EQ(nav->top(), dialog);
            EXPECT_EQ(dialog->field()->text(), text);
            dialog->cancelButton()->click();
            flushDeletes();
        }
        EXPECT_EQ(nav->top(), form);
    };
    // One cent above the limit, so that the limit itself is what refuses it.
    typeAmount(QStringLiteral("50000000.01"), true);
    EXPECT_EQ(toasts.messages(), QStringList { QStringLiteral("Entered amount is too large") });
    EXPECT_FALSE(form->presenter()->customAmount.get());
    typeAmount(QStringLiteral("60"), false);
    EXPECT_EQ(form->presenter()->customAmount.get(), std::optional<double>(60));
    EXPECT_TRUE(form->amountValue()->text().contains(QStringLiteral("60.00")));

    // An account in dollars for bills in the base currency: the first press converts.
    form->presenter()->setAccount(AssetDao(db.get()).findById(kUsdAccount));
    EXPECT_EQ(form->accountValue()->text(), QStringLiteral("Dollar card"));
    QTest::mouseClick(form->doneButton(), Qt::LeftButton);
    auto *convert = top<CurrencyConvertDialog>();
    ASSERT_NE(convert, nullptr);
    EXPECT_EQ(convert->srcChip()->code(), "CNY");
    EXPECT_EQ(convert->targetChip()->code(), "USD");
    EXPECT_EQ(convert->srcInput()->text(), QStringLiteral("60.00"));
    convert->targetInput()->selectAll();
    QTest::keyClick(convert->targetInput(), Qt::Key_Backspace);
    // Differs from what the stored rates would give, 60 / 7 = 8.57, so the amounts sent later can
    // only come from this typing.
    QTest::keyClicks(convert->targetInput(), QStringLiteral("8.40"));
    convert->confirmButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(nav->top(), form);
    // Confirming the dialog only keeps the conversion in the presenter; the form stays open and
    // another press is needed to send.
    ASSERT_TRUE(form->presenter()->conversion.get());
    EXPECT_EQ(requests(), 0);

    // The second press asks; cancelling sends nothing.
    QTest::mouseClick(form->doneButton(), Qt::LeftButton);
    auto *confirm = top<NXDialogReact>();
    ASSERT_NE(confirm, nullptr);
    confirm->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(nav->top(), form);
    EXPECT_EQ(requests(), 0);

    QTest::mouseClick(form->doneButton(), Qt::LeftButton);
    confirm = top<NXDialogReact>();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    // The form leaves the stack once the answer has been handled. The checks from here on use the
    // request, the database and the selection, and no longer touch the form.
    ASSERT_TRUE(spinUntil([this] { return top<BoxiaoFinishSheet>() == nullptr; }));

    const FakeService::Request sent = *api.service.lastRequest(QStringLiteral("baoxiao/baoxiao"));
    EXPECT_EQ(sent.field(QStringLiteral("did")), QStringLiteral("3"));
    const Json v = Json::parse(sent.field(QStringLiteral("v")).toStdString());
    // Oldest first: 30 of the first bill, the rest of 60 on the last; dollars in proportion.
    EXPECT_EQ(v["10"]["curr"]["sv"], 30.0);
    // The dollars follow each bill's share of the source amount: 8.40 * 30 / 60 = 4.2, the same
    // for both bills although bill 11 is worth 50.
    EXPECT_EQ(v["10"]["curr"]["tv"], 4.2);
    EXPECT_EQ(v["11"]["curr"]["sv"], 30.0);
    EXPECT_EQ(v["11"]["curr"]["tv"], 4.2);
    EXPECT_EQ(v["11"]["curr"]["ts"], "USD");

    EXPECT_DOUBLE_EQ(AssetDao(db.get()).findById(kUsdAccount)->money, 18.4);
    EXPECT_EQ(BillDao(db.get()).listByPackId(QStringLiteral("u1"), 77).size(), 2);
    const std::optional<Bill> first = BillDao(db.get()).findById(10);
    ASSERT_TRUE(first->extra && first->extra->bxs);
    // One entry, because bill 10 had no earlier reimbursement and the request covers it once.
    EXPECT_EQ(first->extra->bxs->size(), 1);
    EXPECT_EQ(selection.length(), 0);
    EXPECT_EQ(KV::getUserInt(QString::fromLatin1(BxFinishPresenter::kLastAccountKey)),
        std::optional<qint64>(kUsdAccount));
}

// Opened as a sheet of its own ("Reimburse Again") the form says so in a title and can be closed
// by its close button; inside the action panel it has no title row (reimburse_again_sheet_*).
TEST_F(BoxiaoFinishSheetTest, AsASheetItHasATitleAndACloseButton)
{
    // The first argument decides about the title row: false leaves header() null, true creates it.
    auto *inlineForm = new BoxiaoFinishSheet(
        false, selection, QStringLiteral("u1"), UserSession::app(), db.get());
    nav->push(inlineForm);
    EXPECT_EQ(inlineForm->header(), nullptr);
    nav->pop();
    flushDeletes();

    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(1200, 800);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        auto *sheet = new BoxiaoFinishSheet(
            true, selection, QStringLiteral("u1"), UserSession::app(), db.get());
        showSheet(home, sheet);
        EXPECT_TRUE(settleAnimations(nav));
        ASSERT_NE(sheet->header(), nullptr);
        EXPECT_EQ(sheet->header()->titleLabel()->text(), S::current().baoxiao_again());
        // Checked against the literal in both directions: the Chinese title must appear in the
        // Chinese looks and must not appear in the others. The comparison above could not show
        // that, as it reads the current language's own text.
        EXPECT_EQ(look.chinese, sheet->header()->titleLabel()->text() == "再次报销");
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/reimburse_again_sheet_%1.png").arg(look.suffix())));
        ASSERT_NE(sheet->header()->closeButton(), nullptr);
        QTest::mouseClick(sheet->header()->closeButton(), Qt::LeftButton);
        // The sheet must be gone and deleted before the next look opens another one on the same
        // navigator.
        ASSERT_TRUE(spinUntil([this] { return top<BoxiaoFinishSheet>() == nullptr; }));
        flushDeletes();
    });
}

} // namespace

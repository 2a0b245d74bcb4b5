#pragma once

#include "base/account/account_manager.h"
#include "base/asset/append_debt_presenter.h"
#include "base/asset/asset_delete_service.h"
#include "base/asset/asset_list_presenter.h"
#include "base/asset/asset_submit_presenter.h"
#include "base/asset/pay_debt_presenter.h"
#include "base/asset/submit_loan_presenter.h"
#include "base/bill/bill_actions.h"
#include "base/bill/bill_editor_model.h"
#include "base/bill/transfer_state.h"
#include "base/book/book_list_presenter.h"
#include "base/book/book_manage_service.h"
#include "base/book/book_manager.h"
#include "base/book/book_submit_presenter.h"
#include "base/book/user_session.h"
#include "base/bookmanage/book_invite_code_state.h"
#include "base/bookmanage/join_book_presenter.h"
#include "base/category/manage_presenter.h"
#include "base/config/server_host_config.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/book_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/pull_kept_bill_dao.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/labs/labs_presenter.h"
#include "base/network/api/account_api.h"
#include "base/network/api/network_failure_notice.h"
#include "base/records/bill.h"
#include "base/refund/refund_submit_presenter.h"
#include "base/sync/data_syncer_v2.h"
#include "base/user_info/account_form_service.h"
#include "base/user_info/account_info_presenter.h"
#include "base/user_info/password_sign_in.h"
#include "base/utils/decimal.h"

#include "local_service.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/quick_syncer.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>

namespace twodevices {

using Json = nlohmann::ordered_json;

// Two installations of the application (each with its own database file and settings) and two
// people who sign in on either, against the local service running in this process with no demo
// data. One device runs at a time: `use` opens its settings, reads whom it has signed in and
// points the current book at its database, as a start of the application on that machine does.
//
// The steps call the core's services and presenters as the pages do; the checks compare each
// device with what the service holds.
class TwoDevices
{
public:
    struct Person
    {
        QString name;
        QString account;
        QString id; // given by the service at registration
    };
    struct Device
    {
        QString folder;
        std::unique_ptr<Database> db;
        std::unique_ptr<DataSyncerV2> syncer;
        // Everyone who signed in here: their rows stay when another signs in.
        QSet<QString> users;
    };
    static constexpr int kDevices = 2;
    static constexpr int kPeople = 2;

    TwoDevices()
        : service_(options(data_.filePath(QStringLiteral("service")), codes_))
    {
        S::load(QLocale(QLocale::English));
        NetworkFailureNotice::reset();
    }
    ~TwoDevices()
    {
        for (int d = 0; d < kDevices; ++d) {
            if (devices_[d].db) {
                use(d);
                if (AccountManager::accountManager().isLogin())
                    UserSession::app().signOut();
            }
        }
        FakeApi::waitForRequestsToEnd();
        BookManager::bookManager().setDatabase(nullptr);
        BookManager::bookManager().setSyncBookRemover({});
        ServerHostConfig::setRunHost(QString());
        KV::close();
        KV::openAt(settings_.folder());
        TempSettings::resetCaches();
        AccountManager::accountManager().init();
    }
    TwoDevices(const TwoDevices &) = delete;
    TwoDevices &operator=(const TwoDevices &) = delete;

    // Starts the service, makes both devices and registers both people (the first on device 0,
    // the second on device 1, each left signed in there). False, with the failure reported, when
    // a step failed.
    bool start()
    {
        if (!service_.start()) {
            ADD_FAILURE() << "the local service did not start: "
                          << service_.errorText().toStdString();
            return false;
        }
        ServerHostConfig::setRunHost(service_.baseUrl().toString());
        BookManager::bookManager().setSyncBookRemover([this](const QString &userId, qint64 bookId) {
            devices_[current_].syncer->deleteBookOf(userId, bookId);
        });
        for (int d = 0; d < kDevices; ++d) {
            Device &device = devices_[d];
            device.folder = data_.filePath(QStringLiteral("device%1").arg(d));
            QDir().mkpath(device.folder);
            device.db = DBProvider::openDatabase(
                QDir(device.folder).filePath(QStringLiteral("nelvox.db")), QString());
            device.syncer = quickSyncer(device.db.get());
        }
        for (int p = 0; p < kPeople; ++p) {
            Person &person = people_[p];
            person.name = QStringLiteral("P%1").arg(p + 1);
            person.account = QStringLiteral("p%1@nelvox.example").arg(p + 1);
            use(p % kDevices);
            if (!FakeApi::await(AccountAPI::getVerifyCode(person.account, 1)).isSuccess()
                || !FakeApi::await(
                    AccountFormService::registerAccount(UserSession::app(), person.name, password(),
                        person.account, codes_.value(person.account), std::nullopt, db()))) {
                ADD_FAILURE() << "could not register " << person.account.toStdString()
                              << toasts_.messages().join(u'\n').toStdString();
                return false;
            }
            person.id = AccountManager::accountManager().getLoginUserId();
            devices_[current_].users.insert(person.id);
        }
        return true;
    }

    static QString password() { return QStringLiteral("model-pass-1"); }

    // -- Running a device ------------------------------------------------------------------------

    // Runs device `d`: its settings, its signed-in user, its database.
    void use(int d)
    {
        if (current_ == d && KV::isOpen())
            return;
        // What the running device started and did not wait for (the synchronisation after a
        // reset) ends on that device.
        settle();
        current_ = d;
        KV::close();
        KV::openAt(QDir(devices_[d].folder).filePath(QStringLiteral("settings")));
        TempSettings::resetCaches();
        AccountManager::accountManager().init();
        BookManager::bookManager().setDatabase(devices_[d].db.get());
        BookManager::bookManager().init();
    }
    int current() const { return current_; }
    // Runs the event loop until the running device's synchroniser is idle and no request is
    // under way.
    void settle()
    {
        if (current_ < 0)
            return;
        QElapsedTimer waited;
        waited.start();
        while (devices_[current_].syncer->isSyncing() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        FakeApi::waitForRequestsToEnd();
    }
    Device &device(int d) { return devices_[d]; }
    Database *db() { return devices_[current_].db.get(); }
    DataSyncerV2 &syncer() { return *devices_[current_].syncer; }
    const Person &person(int p) const { return people_[p]; }
    // The person signed in on the running device, -1 for nobody.
    int signedIn() const
    {
        const QString id = UserSession::app().userId();
        for (int p = 0; p < kPeople; ++p) {
            if (!id.isEmpty() && people_[p].id == id)
                return p;
        }
        return -1;
    }
    QString userId() const { return UserSession::app().userId(); }

    // Signs the running device out, as the account page does (the service is told first).
    void signOut()
    {
        if (!AccountManager::accountManager().isLogin())
            return;
        AccountInfoPresenter::logout(UserSession::app());
        FakeApi::waitForRequestsToEnd();
    }
    // Signs `p` in on the running device (whoever was signed in signs out first).
    bool signIn(int p)
    {
        if (signedIn() == p)
            return true;
        signOut();
        const PasswordSignIn::Outcome outcome = FakeApi::await(
            PasswordSignIn::run(people_[p].account, password(), UserSession::app(), db()));
        FakeApi::waitForRequestsToEnd();
        if (outcome.signedIn)
            devices_[current_].users.insert(people_[p].id);
        return outcome.signedIn;
    }

    // -- Synchronising ---------------------------------------------------------------------------

    // A push alone, as a saved change starts it.
    bool push()
    {
        const bool pushed = FakeApi::await(syncer().startPush());
        FakeApi::waitForRequestsToEnd();
        return pushed;
    }
    // A full synchronisation (the start throttle is passed by moving the clock on).
    bool sync()
    {
        clock_.advance(60000);
        const bool ran = FakeApi::await(syncer().startSync());
        FakeApi::waitForRequestsToEnd();
        return ran;
    }
    // The book lists asked of the service again, as the book page's refresh does.
    void refreshBooks()
    {
        BookListPresenter books(UserSession::app(), db());
        FakeApi::await(books.refresh(-1, true));
        FakeApi::waitForRequestsToEnd();
    }
    // The accounts asked of the service again, as the accounts tab's refresh does.
    void refreshAccounts()
    {
        AssetListPresenter accounts(db(), UserSession::app(), userId());
        accounts.doRefresh(true);
        FakeApi::waitForRequestsToEnd();
    }
    // What the home's refresh does: the books, a synchronisation, the accounts. When its push
    // sent anything, the next synchronisation's pull follows at once: what the service did in
    // consequence (a deleted bill's refunds) comes only with a pull.
    bool fullSync()
    {
        refreshBooks();
        const bool pending = BillSyncDao(db()).getUnSyncCount(userId()) > 0;
        bool ran = sync();
        if (ran && pending)
            ran = sync();
        refreshAccounts();
        return ran;
    }

    // -- What the service holds ------------------------------------------------------------------

    LocalService &service() { return service_; }
    FakeClock &clock() { return clock_; }
    RecordingToasts &toasts() { return toasts_; }

    // The service's live bills of `userId`'s books: of the default book his own.
    std::map<qint64, Json> serviceBillsOf(const QString &userId, qint64 bookId) const
    {
        std::map<qint64, Json> out;
        for (const auto &[id, bill] : service_.bills().liveBills(bookId)) {
            if (bookId != -1 || QString::fromStdString(bill.value("userid", "")) == userId)
                out.emplace(id, bill);
        }
        return out;
    }
    // The stored bills of the running device (deleted ones too), by id.
    std::map<qint64, Bill> deviceBills()
    {
        std::map<qint64, Bill> out;
        for (const Bill &bill : BillDao(db()).listAll())
            out.emplace(bill.id, bill);
        return out;
    }

    // -- What the pages do ------------------------------------------------------------------------

    // The account editor's save of a new account: cash or a credit card, in CNY or USD. The
    // stored account, none when the service refused.
    std::optional<Asset> createAccount(
        const QString &name, double balance, bool credit, const QString &currency)
    {
        AssetType type;
        type.name = credit ? QStringLiteral("Credit card") : QStringLiteral("Cash");
        type.type = credit ? Asset::kTypeCredit : Asset::kTypeMoney;
        type.stype = credit ? Asset::kSubTypeBank2 : 11;
        AssetSubmitArgs args { .assetType = type };
        if (credit) {
            Bank bank;
            bank.name = QStringLiteral("Demo Bank");
            args.bank = bank;
        }
        AssetSubmitPresenter editor(std::move(args), &dialogs_, userId(), UserSession::app(), db(),
            currency != kBase, QLatin1String(kBase));
        editor.loadDelayed();
        if (currency != kBase)
            editor.setCurrency(currency);
        if (credit)
            editor.setLimitText(QStringLiteral("5000"));
        const int closed = dialogs_.closes;
        editor.save(name, QString(), Decimal::toFixed(balance, 2));
        FakeApi::waitForRequestsToEnd();
        if (dialogs_.closes == closed)
            return std::nullopt;
        for (const Asset &asset : AssetDao(db()).listAll()) {
            if (asset.name == name && asset.userid == userId())
                return asset;
        }
        return std::nullopt;
    }

    // The debt and loan page's save of a new debt (borrowing `amount` into `moneyAccount`) or
    // loan, its first bill in `bookId`.
    std::optional<Asset> createDebt(const QString &name, bool debt, double amount, qint64 bookId,
        std::optional<qint64> moneyAccount)
    {
        SubmitLoanForm form;
        form.assetSType = debt ? Asset::kSubTypeDebt : Asset::kSubTypeLoan;
        form.userId = userId();
        form.name = name;
        form.amount = Decimal::toFixed(amount, 2);
        form.loanDate = QDateTime::fromMSecsSinceEpoch(clock_.wallMs()).date();
        form.bookId = bookId;
        form.moneyAccountId = moneyAccount;
        const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
        if (!request.asset)
            return std::nullopt;
        const std::optional<Book> book = bookOf(bookId);
        const std::optional<Asset> stored = FakeApi::await(SubmitLoanPresenterImpl::submitOnServer(
            db(), UserSession::app().asker(), book.value_or(Book(bookId, userId())), *request.asset,
            request.extra, moneyAccount));
        FakeApi::waitForRequestsToEnd();
        return stored;
    }

    // More borrowing on a debt or lending on a loan (type 6 or 7), or a repayment or receipt with
    // interest (type 9 or 4), as the debt pages save them.
    void moveDebt(const Asset &debt, std::optional<Asset> money, qint64 bookId, double principal,
        double interest, bool repay)
    {
        const Book book = bookOf(bookId).value_or(Book(bookId, userId()));
        const bool isDebt = debt.stype == Asset::kSubTypeDebt;
        const qint64 time = clock_.wallMs() / 1000;
        if (repay) {
            PayDebtPresenterImpl(userId(), db(), [this] { pushAsked_ = true; })
                .savePayBill(book, debt, money, principal, interest,
                    isDebt ? Bill::kTypeDebtRepay : Bill::kTypeDebtReceive, QString(), time,
                    std::nullopt);
        } else {
            AppendDebtPresenterImpl(userId(), db(), [this] { pushAsked_ = true; })
                .saveAppendBill(book, debt, money, principal,
                    isDebt ? Bill::kTypeDebtBorrow : Bill::kTypeDebtLend, QString(), time,
                    std::nullopt);
        }
        FakeApi::waitForRequestsToEnd();
    }

    // What the bill editor saves. `edit`: the bill to edit (else a new one of `type`).
    struct BillEntry
    {
        int type = Bill::kTypeSpend; // 0, 1, 5, or a transfer (2; 3 into a credit card)
        qint64 bookId = -1;
        std::optional<Asset> account {}; // the out account (a transfer's source)
        std::optional<Asset> inAccount {}; // a transfer's target
        double money = 0;
        QString remark {};
        std::optional<Bill> edit {};
    };
    // Saves through the editor as its page does; the saved bill, none when the editor refused
    // (the toasts say why).
    std::optional<Bill> saveBill(const BillEntry &entry)
    {
        const std::optional<Book> book = bookOf(entry.bookId);
        if (!book)
            return std::nullopt;
        BillEditorEnv env;
        env.userId = userId();
        env.signedIn = true;
        env.currentBook = *book;
        env.db = db();
        env.startPush = [this] { pushAsked_ = true; };
        const bool transfer
            = entry.type == Bill::kTypeTransfer || entry.type == Bill::kTypeCreditRepay;
        BillEditorArgs args;
        args.initType = transfer ? Bill::kTypeTransfer : entry.type;
        args.editBill = entry.edit;
        BillEditorModel editor(args, env, &dialogs_);
        editor.selectBook.set(*book);
        if (transfer) {
            editor.onBillTypeChanged(Bill::kTypeTransfer);
            TransferState tab(editor);
            tab.onSetOutAsset(entry.account);
            tab.onSetInAsset(entry.inAccount);
            if (tab.repaymentAvailable()
                && tab.isRepayment() != (entry.type == Bill::kTypeCreditRepay))
                tab.toggleIsHuanKuan();
        } else {
            editor.onBillTypeChanged(entry.type);
            const int kind = entry.type == Bill::kTypeIncome ? 1 : 0;
            const std::optional<Category> category = categoryOf(entry.bookId, kind);
            if (!category)
                return std::nullopt;
            editor.chooseCategory(entry.type).select(category);
            editor.onChooseAsset(entry.type, entry.account);
        }
        editor.remark.set(entry.remark);
        editor.money.set(Decimal::toFixed(entry.money, 2));
        const qint64 before = newestChange();
        // A conversion the editor asks for is answered (converted at the service's prices), and
        // the save pressed again.
        bool saved = editor.onSave(false, entry.money) || editor.onSave(false, entry.money);
        FakeApi::waitForRequestsToEnd();
        if (!saved)
            return std::nullopt;
        const std::vector<Bill> changed = BillDao(db()).queryBills(
            Where::sql({ "updatetime>=?", "userid=?" }, { before, userId() }),
            { { "updatetime", true } });
        if (entry.edit)
            return BillDao(db()).findById(entry.edit->id);
        return changed.empty() ? std::nullopt : std::optional<Bill>(changed.front());
    }

    // The refund page's save of a refund of `amount` of `source` into `account` (a conversion
    // it asks for answered at the service's prices). True when the service recorded it.
    bool refund(const Bill &source, const std::optional<Asset> &account, double amount)
    {
        RefundSubmitPresenter page(source, std::nullopt, userId(), UserSession::app(), db());
        page.loadDelayed();
        FakeApi::waitForRequestsToEnd();
        page.setAsset(account);
        const QString text = Decimal::toFixed(amount, 2);
        RefundSubmitPresenter::Check check = page.check(text);
        if (check == RefundSubmitPresenter::Check::NeedCurrency) {
            dialogs_.showCurrencyConvert(Bill::kTypeRefund, account,
                page.currencyDialogValues(text),
                [&page](const CurrencyValues &values) { page.onCurrencyConfirmed(values); });
            check = page.check(text);
        }
        if (check != RefundSubmitPresenter::Check::Ready)
            return false;
        const double money = page.refundAmount(text);
        const bool saved
            = FakeApi::await(page.save(money, page.buildRequest(money, QString(), std::nullopt)));
        FakeApi::waitForRequestsToEnd();
        return saved;
    }

    // The bill's delete action.
    bool deleteBill(const Bill &bill)
    {
        BillDeleteEnv env;
        env.db = db();
        env.signedInUserId = userId();
        env.startPush = [this] { pushAsked_ = true; };
        const bool deleted = BillDeleteService(env).deleteBill(bill);
        FakeApi::waitForRequestsToEnd();
        return deleted;
    }

    // The account's delete flow once its warnings are confirmed: the service's check, then the
    // deletion.
    bool deleteAccount(const Asset &asset)
    {
        const AssetDeleteService::Check check
            = FakeApi::await(AssetDeleteService::deleteCheck(userId(), asset));
        if (check.next == AssetDeleteService::Next::Stop)
            return false;
        const bool deleted = FakeApi::await(
            AssetDeleteService::deleteAsset(db(), UserSession::app(), userId(), asset));
        FakeApi::waitForRequestsToEnd();
        return deleted;
    }

    // The book editor's save of a new book.
    std::optional<Book> createBook(const QString &name)
    {
        BookSubmitPresenter editor;
        const std::optional<Book> book = FakeApi::await(BookSubmitPresenter::submit(
            editor.submission(name, db()), UserSession::app(), userId()));
        FakeApi::waitForRequestsToEnd();
        return book;
    }

    // The owner's invitation code of his book, as the invitation sheet shows it.
    std::optional<QString> inviteCode(qint64 bookId)
    {
        BookInviteCodeState sheet(UserSession::app(), bookId);
        sheet.load();
        FakeApi::waitForRequestsToEnd();
        return sheet.code.get();
    }
    // The join page's second step with `code`; the synchronisation it starts is run at once.
    bool joinBook(const QString &code)
    {
        bool syncAsked = false;
        const bool joined = FakeApi::await(JoinBookPresenter::join(
            db(), UserSession::app().asker(), code, [&syncAsked] { syncAsked = true; }));
        FakeApi::waitForRequestsToEnd();
        if (syncAsked)
            sync();
        return joined;
    }
    // The book detail page's "Quit" (the member himself) or "Remove" (the owner).
    bool removeMember(qint64 bookId, const QString &memberId)
    {
        const std::optional<Book> book = bookOf(bookId);
        if (!book)
            return false;
        const bool done = FakeApi::await(
            BookManageService::removeMember(UserSession::app(), userId(), *book, memberId, db()));
        FakeApi::waitForRequestsToEnd();
        return done;
    }
    // The clearing page, from `first` to `last` (whole days).
    bool clearBook(qint64 bookId, const QDate &first, const QDate &last)
    {
        const bool done = FakeApi::await(BookManageService::clearBook(
            UserSession::app(), userId(), bookOf(bookId), first, last, db()));
        FakeApi::waitForRequestsToEnd();
        return done;
    }
    // The migration page; the synchronisation it starts is run at once.
    bool mergeBook(qint64 sourceId, qint64 targetId)
    {
        bool syncAsked = false;
        BookManageService::MergeHooks hooks;
        hooks.push = [this] { return syncer().startPush(); };
        hooks.refreshCategories = [this](qint64 bookId) {
            const ManagePresenter categories(db(), userId(), UserSession::app());
            FakeApi::await(categories.refresh(bookId, -1));
        };
        hooks.startSync = [&syncAsked] { syncAsked = true; };
        const bool done = FakeApi::await(BookManageService::mergeBook(
            UserSession::app(), userId(), sourceId, targetId, hooks, db()));
        FakeApi::waitForRequestsToEnd();
        if (syncAsked)
            sync();
        return done;
    }
    bool deleteBook(qint64 bookId)
    {
        const bool done = FakeApi::await(
            BookManageService::deleteBook(UserSession::app(), userId(), bookId, db()));
        FakeApi::waitForRequestsToEnd();
        return done;
    }
    // The labs page's confirmed reset of the synchronisation (it starts a synchronisation).
    bool resetSync()
    {
        LabsPresenter labs(syncer(), db(), UserSession::app());
        clock_.advance(LabsPresenter::kResetSpanMs + 1000);
        const bool done = labs.runReset(labs.resetAsker());
        settle();
        return done;
    }

    // Whether a saved change asked for a push since the last call.
    bool takePushAsked() { return std::exchange(pushAsked_, false); }

    // The running device's book `bookId` of its signed-in user (the default book as his list
    // gives it), none when it does not hold it.
    std::optional<Book> bookOf(qint64 bookId)
    {
        if (bookId == -1)
            return BookManager::bookManager().initialBook();
        return BookDao(db()).findByUserAndId(bookId, userId());
    }
    // A category of the book of kind 0 (expense) or 1 (income), fetched as the category tab
    // does when none is stored.
    std::optional<Category> categoryOf(qint64 bookId, int kind)
    {
        const auto first = [&]() -> std::optional<Category> {
            const QList<Category> list = CategoryDao(db()).getListByType(userId(), bookId, kind);
            return list.isEmpty() ? std::nullopt : std::optional<Category>(list.first());
        };
        if (std::optional<Category> found = first())
            return found;
        const ManagePresenter categories(db(), userId(), UserSession::app());
        FakeApi::await(categories.refresh(bookId, -1));
        return first();
    }

    static constexpr auto kBase = "CNY";

private:
    // The newest change time of a stored bill (the editor stamps its save with the clock).
    qint64 newestChange()
    {
        clock_.advance(1000);
        return clock_.wallMs() / 1000;
    }

    // The screens' side of the editors, answered at once: the currency dialog converts at the
    // service's prices (1 USD for 7.2 CNY), the account editor's balance page asks for no
    // difference bill.
    class Dialogs : public BillEditorDialogs, public AssetSubmitDialogs
    {
    public:
        void showCurrencyConvert(int, const std::optional<Asset> &, const CurrencyValues &values,
            std::function<void(const CurrencyValues &)> onConfirm) override
        {
            CurrencyValues confirmed = values;
            const double converted = Decimal::sub(values.srcValue, std::abs(values.srcFeeOrCoupon));
            confirmed.targetValue = convert(converted, values.srcSymbol, values.targetSymbol);
            confirmed.baseValue = values.baseSymbol == values.targetSymbol
                ? confirmed.targetValue
                : convert(values.srcValue, values.srcSymbol, values.baseSymbol);
            onConfirm(confirmed);
        }
        void chooseCurrency(std::function<void(const QString &)>) override { }
        void showCouponTips() override { }
        void showHuanKuanTips() override { }
        void showAssetDiff(double, double,
            std::function<void(const std::optional<AssetDiffParams> &)> onResult) override
        {
            onResult(std::nullopt);
        }
        void showUnsyncedBills() override { }
        void focusName() override { }
        void focusBalance() override { }
        void closePage() override { ++closes; }

        static double convert(double value, const QString &from, const QString &to)
        {
            const auto price
                = [](const QString &code) { return code == QLatin1String("USD") ? 7.2 : 1.0; };
            if (from == to || from.isEmpty() || to.isEmpty())
                return value;
            return Decimal::round(value * price(from) / price(to), 2);
        }

        int closes = 0;
    };

    static LocalService::Options options(const QString &folder, QHash<QString, QString> &codes)
    {
        LocalService::Options o;
        o.dataFolder = folder;
        o.demoData = false;
        o.mailCode = [&codes](const QString &account, const QString &code) {
            codes.insert(account, code);
        };
        return o;
    }

    FakeClock clock_ { 1'717'200'000'000LL }; // June 2024
    TempSettings settings_;
    RecordingToasts toasts_;
    QTemporaryDir data_;
    QHash<QString, QString> codes_;
    LocalService service_;
    std::array<Device, kDevices> devices_;
    std::array<Person, kPeople> people_;
    int current_ = -1;
    Dialogs dialogs_;
    bool pushAsked_ = false;
};

} // namespace twodevices

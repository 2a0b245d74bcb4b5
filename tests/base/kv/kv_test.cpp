/*
 * Exercises the KV settings store through real files in a temporary folder: a JSON file of values
 * and a key file for the protected ones. A typical test writes through KV, calls reopen() to load
 * from disk again, and compares what KV returns with the raw JSON. The store is static state
 * shared by the whole process, so a test that needs it open creates TempSettings first, and closes
 * the store before replacing or removing a file by hand. The last tests cover refresh stamps and
 * key names built on top of the store.
 */
#include "base/account/account_manager.h"
#include "base/encrypt/encrypt.h"
#include "base/kv/kv.h"
#include "base/kv/kv_keys.h"
#include "base/kv/refresh_stamp.h"
#include "base/utils/damaged_file.h"
#include "base/utils/json.h"
#include "support/fake_clock.h"
#include "support/legacy_cipher.h"
#include "support/qt_printers.h"
#include "support/temp_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string_view>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Goes through the account manager instead of KV::setUserScope, so a test sees the scope change
// that a real sign-in brings about.
void signIn(const QString &id, std::optional<QString> token)
{
    User user;
    user.id = id;
    AccountManager::accountManager().onPreLogin(user, std::move(token));
}

// Owner, group and other bits only (Qt adds the bits of the current user).
QFileDevice::Permissions modeOf(const QString &path)
{
    return QFile::permissions(path)
        & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// A file that cannot be opened and an empty file both give an empty array, so a check that some
// text is absent needs a check for content first.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that cannot be opened gives a null value. Text that does not parse gives a discarded
// value, since exceptions are turned off in the call.
Json readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

// Truncating matters when the new bytes are fewer than the old ones. A failed ASSERT leaves only
// this helper: the calling test carries on with the failure recorded.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The installation's key and vector, as the key file holds them.
std::pair<QByteArray, QByteArray> installationKey(const TempSettings &settings)
{
    // Reads whatever key file is there now, so a test that is going to damage or delete the file
    // has to call this beforehand.
    const Json doc = readFile(settings.keyFile());
    return { QByteArray::fromBase64(QByteArray::fromStdString(doc["key"].get<std::string>())),
        QByteArray::fromBase64(QByteArray::fromStdString(doc["iv"].get<std::string>())) };
}

// The result is as long as the shorter input; callers cut what they compare it with to the same
// length.
QByteArray xorOf(const QByteArray &a, const QByteArray &b)
{
    QByteArray out(qMin(a.size(), b.size()), '\0');
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(a[i] ^ b[i]);
    return out;
}

} // namespace

// Who is signed in is the account manager's business (its tests check that a user without a
// token leaves the scope empty); the store prefixes the per-user keys with the scope it was given.
TEST(KV, PerUserKeysFollowTheUserScope)
{
    TempSettings settings;
    struct Case
    {
        const char *what;
        std::optional<QString> scope;
        QString storedKey;
    };
    const Case cases[] = {
        { "signed out", std::nullopt, QStringLiteral("key_current_bookid") },
        { "signed in", QStringLiteral("u1"), QStringLiteral("u1_key_current_bookid") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KV::setUserScope(c.scope);
        // Both possible names are cleared, or the entry from the signed-out case would still be
        // listed in the signed-in one and keys() would return two names.
        KV::remove(QStringLiteral("key_current_bookid"));
        KV::remove(QStringLiteral("u1_key_current_bookid"));
        ASSERT_TRUE(KV::saveUserInt(QStringLiteral("key_current_bookid"), 42));
        // keys() lists the names as stored, prefix included, while the typed calls take the short
        // name and add the prefix themselves.
        EXPECT_EQ(KV::keys(), QStringList { c.storedKey });
        EXPECT_EQ(KV::getUserInt(QStringLiteral("key_current_bookid"), -1), 42);
        EXPECT_EQ(KV::userKey(QStringLiteral("key_current_bookid")), c.storedKey);
        EXPECT_EQ(KV::userKey(QStringLiteral("key_current_bookid"), c.scope), c.storedKey);
    }
    EXPECT_EQ(KV::userKey(QStringLiteral("k"), QStringLiteral("u9")), QStringLiteral("u9_k"))
        << "any scope, whatever the current one";
    KV::setUserScope(QStringLiteral("u1"));
    // Closing the store must not reset the scope, which is why userKey() is asked while nothing is
    // open.
    KV::close();
    EXPECT_EQ(KV::userKey(QStringLiteral("k")), QStringLiteral("u1_k"))
        << "the scope is no part of the store";
    // The store was closed just above, and the reads and writes that follow throw unless it is
    // open.
    settings.reopen();

    // A value written signed out is not seen once a user signs in, and comes back at sign-out.
    AccountManager::accountManager().onPreLogin(std::nullopt, std::nullopt);
    KV::saveUserString(QStringLiteral("installment_sort"), QStringLiteral("signed-out"));
    signIn(QStringLiteral("u2"), QStringLiteral("t2"));
    // Absent, not empty: the lookup is for "u2_installment_sort", while the value was saved under
    // the bare name.
    EXPECT_EQ(KV::getUserString(QStringLiteral("installment_sort")), std::nullopt);
    KV::saveUserString(QStringLiteral("installment_sort"), QStringLiteral("u2's"));
    AccountManager::accountManager().onPreLogin(std::nullopt, std::nullopt);
    EXPECT_EQ(KV::getUserString(QStringLiteral("installment_sort"), QString()),
        QStringLiteral("signed-out"));
    signIn(QStringLiteral("u2"), QStringLiteral("t2"));
    EXPECT_EQ(
        KV::getUserString(QStringLiteral("installment_sort"), QString()), QStringLiteral("u2's"));
}

TEST(KV, BooleansAreStoredAsIntegersAndOnlyOneReadsTrue)
{
    TempSettings settings;
    // Nobody is signed in here, so the per-user name equals the bare one and KV::getInt(key) reads
    // the same entry that saveUserBool wrote.
    const QString key = QStringLiteral("show_budget_guide2");
    EXPECT_TRUE(KV::getUserBool(key, true)) << "absent with default true";
    EXPECT_FALSE(KV::getUserBool(key)) << "absent without default";
    KV::saveUserBool(key, false);
    EXPECT_EQ(KV::getInt(key), 0);
    EXPECT_FALSE(KV::getUserBool(key, true));
    KV::saveUserBool(key, true);
    EXPECT_EQ(KV::getInt(key), 1);
    EXPECT_TRUE(KV::getUserBool(key));
    // Written as a plain integer to get a value saveUserBool would not produce. The key is
    // present, so the default of true does not apply either.
    KV::setInt(key, 2);
    EXPECT_FALSE(KV::getUserBool(key, true)) << "2 is not true";
    EXPECT_FALSE(KV::getSysBool(QStringLiteral("enable_fps")));
    // The file holds a JSON number, not a JSON boolean, and the 2 is kept as it was written even
    // though it reads as false.
    EXPECT_EQ(readFile(settings.settingsFile())["values"][key.toStdString()], Json(2));
}

TEST(KV, NullTextRemovesTheKey)
{
    TempSettings settings;
    KV::saveSysString(QStringLiteral("theme_id"), QStringLiteral("dark"));
    ASSERT_TRUE(KV::containsKey(QStringLiteral("theme_id")));
    // Removing through a null value counts as a successful save, so callers can treat the result
    // like that of any other write.
    ASSERT_TRUE(KV::saveSysString(QStringLiteral("theme_id"), std::nullopt));
    EXPECT_FALSE(KV::containsKey(QStringLiteral("theme_id")));
    EXPECT_EQ(
        KV::getSysString(QStringLiteral("theme_id"), QStringLiteral("def")), QStringLiteral("def"));
    settings.reopen();
    EXPECT_FALSE(KV::containsKey(QStringLiteral("theme_id"))) << "removed in the file too";
}

TEST(KV, KindsSurviveTheFileAndAWrongKindIsAnError)
{
    TempSettings settings;
    // A whole number on purpose: if it were written as 1200 it would load as an integer, and
    // getSysDouble would then throw instead of returning it.
    KV::saveSysDouble(QStringLiteral("window_last_w"), 1200.0);
    KV::saveSysInt(QStringLiteral("stat_chart_mode"), 3);
    // Larger than 2^53, so a detour through double would change its last digits. It comes back
    // exact only if it stays a 64-bit integer throughout.
    KV::saveSysInt(QStringLiteral("big"), 1700000000123456789LL);
    KV::saveSysString(QStringLiteral("app_language"), QStringLiteral("zh"));
    // JSON has no form for NaN, so the save is refused and no key is created, as the check after
    // reopening confirms.
    EXPECT_FALSE(KV::saveSysDouble(QStringLiteral("nan"), std::nan("")));
    settings.reopen();
    EXPECT_EQ(KV::getSysDouble(QStringLiteral("window_last_w")), 1200.0);
    EXPECT_EQ(KV::getSysInt(QStringLiteral("stat_chart_mode")), 3);
    EXPECT_EQ(KV::getSysInt(QStringLiteral("big")), 1700000000123456789LL);
    EXPECT_EQ(KV::getSysString(QStringLiteral("app_language")), QStringLiteral("zh"));
    EXPECT_FALSE(KV::containsKey(QStringLiteral("nan")));
    // Kinds are not converted on reading, not even from integer to double. A wrong kind throws
    // instead of falling back to a default, which would hide the mistake.
    EXPECT_THROW(KV::getSysInt(QStringLiteral("window_last_w")), KvTypeError);
    EXPECT_THROW(KV::getSysString(QStringLiteral("stat_chart_mode")), KvTypeError);
    EXPECT_THROW(KV::getSysDouble(QStringLiteral("stat_chart_mode")), KvTypeError);
}

// Values of kinds the store neither writes nor reads (written by hand, or by another program)
// are kept: present, read as no kind at all, and still in the file after other writes.
TEST(KV, ValuesOfOtherKindsAreKeptAndReadAsNoKind)
{
    TempSettings settings;
    KV::close();
    // "big" is 2^64 - 1, which does not fit a signed 64-bit integer, so it counts as a foreign
    // kind although it is a number.
    const Json others = Json::parse(R"({"n": null, "t": true, "l": [1, "a"], "o": {"k": 2},
        "big": 18446744073709551615})");
    // Doubles as the expected content of the file. "a" is an ordinary string placed among the
    // foreign values, and "b" is added further down when the store writes it.
    Json values = others;
    values["a"] = "1";
    writeBytes(settings.settingsFile(),
        QByteArray::fromStdString(Json { { "format", 1 }, { "values", values } }.dump()));
    settings.reopen();
    EXPECT_EQ(KV::keys(), (QStringList { "a", "big", "l", "n", "o", "t" }));
    // Even the JSON true throws from getBool, because the store's own booleans are integers.
    for (const auto &[key, value] : others.items()) {
        SCOPED_TRACE(key);
        const QString k = QString::fromStdString(key);
        EXPECT_TRUE(KV::containsKey(k));
        EXPECT_THROW(KV::getInt(k), KvTypeError);
        EXPECT_THROW(KV::getBool(k), KvTypeError);
        EXPECT_THROW(KV::getString(k), KvTypeError);
        EXPECT_THROW(KV::getDouble(k), KvTypeError);
    }

    ASSERT_TRUE(KV::saveSysString(QStringLiteral("b"), QStringLiteral("2")));
    values["b"] = "2";
    const Json written = readFile(settings.settingsFile())["values"];
    // Equal sizes together with every expected key being found rule out extra entries as well as
    // lost ones.
    EXPECT_EQ(written.size(), values.size());
    for (const auto &[key, value] : values.items()) {
        ASSERT_TRUE(written.contains(key)) << key;
        EXPECT_EQ(written.at(key), value) << key;
    }
    settings.reopen();
    // Five foreign values plus "a" and "b".
    EXPECT_EQ(KV::keys().size(), 7);
    // A value of a known kind written over one replaces it.
    ASSERT_TRUE(KV::saveSysBool(QStringLiteral("t"), true));
    // The JSON true has become the integer 1, the store's own form, which is why getSysBool can
    // read it afterwards.
    EXPECT_EQ(readFile(settings.settingsFile())["values"]["t"], Json(1));
    EXPECT_TRUE(KV::getSysBool(QStringLiteral("t")));
}

TEST(KV, FileIsPrivateAndWrittenWhole)
{
    TempSettings settings;
    KV::saveSysString(QStringLiteral("a"), QStringLiteral("1"));
    // Compared with modeOf(), which leaves out the current-user bits that Qt adds; without that
    // the equality would not hold.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    EXPECT_EQ(modeOf(settings.settingsFile()), ownerOnly);
    EXPECT_EQ(modeOf(settings.keyFile()), ownerOnly);
    // Even a file whose permissions were widened is private again after the next write.
    QFile::setPermissions(settings.settingsFile(), ownerOnly | QFileDevice::ReadOther);
    KV::saveSysString(QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_EQ(modeOf(settings.settingsFile()), ownerOnly);
    // The file is replaced, never rewritten in place: a reader that opened it before a write
    // still reads the whole earlier content.
    QFile before(settings.settingsFile());
    // The handle is opened before the next save and read after it. On POSIX systems it stays with
    // the replaced file, so it still sees the old content.
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Long enough to change the file's size well beyond a few bytes, so a rewrite in place would
    // show up through the handle opened earlier.
    KV::saveSysString(QStringLiteral("c"), QString(4096, QLatin1Char('x')));
    EXPECT_EQ(
        Json::parse(before.readAll().toStdString())["values"], Json::parse(R"({"a":"1","b":"2"})"));
    KV::saveSysString(QStringLiteral("c"), std::nullopt);
    // Only the two files: no temporary file is left beside them.
    EXPECT_EQ(QDir(settings.folder()).entryList(QDir::Files),
        (QStringList { QStringLiteral("settings.json"), QStringLiteral("settings.key") }));
    const Json doc = readFile(settings.settingsFile());
    EXPECT_EQ(doc["values"], Json::parse(R"({"a":"1","b":"2"})"));
}

TEST(KV, DamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    TempSettings settings;
    KV::saveSysString(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_EQ(KV::takeOpenNotice(), std::nullopt) << "a good start has nothing to tell";
    // Closed first so that the damage is met on opening, which is where the copy is made and the
    // notice is set.
    KV::close();
    {
        QFile file(settings.settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A valid beginning cut off before its two closing braces, as an interrupted write would
        // leave it.
        file.write("{\"values\": {\"a\": \"1\"");
    }
    settings.reopen();
    EXPECT_TRUE(KV::keys().isEmpty());
    const QString firstCopy = settings.settingsFile() + QStringLiteral(".damaged");
    EXPECT_TRUE(QFile::exists(firstCopy));
    KV::saveSysString(QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_EQ(readFile(settings.settingsFile())["values"], Json::parse(R"({"b":"2"})"));

    // The user is told once where the copy is.
    const std::optional<KV::OpenNotice> notice = KV::takeOpenNotice();
    // The notice is taken only after the store has been used and saved to, so it must survive
    // those writes until somebody asks for it.
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->keptCopies, QStringList { firstCopy });
    EXPECT_FALSE(notice->writesRefused);
    EXPECT_EQ(KV::takeOpenNotice(), std::nullopt);

    // A second damaged file in a row is kept beside the first, which stays as it was.
    KV::close();
    // Valid JSON but not an object with values, so it counts as damaged too. The first copy has no
    // number and the next one gets ".2".
    writeBytes(settings.settingsFile(), "[]");
    settings.reopen();
    EXPECT_EQ(KV::takeOpenNotice()->keptCopies,
        QStringList { settings.settingsFile() + QStringLiteral(".damaged.2") });
    EXPECT_EQ(bytesOf(firstCopy), QByteArray("{\"values\": {\"a\": \"1\""));
    settings.reopen();
    EXPECT_EQ(KV::takeOpenNotice(), std::nullopt) << "the file written since is good";
}

TEST(KV, UnusableFilesAreKeptAsideWholeAndPrivate)
{
    // JSON allows trailing spaces, so the text itself is valid and only its size, the limit plus
    // the leading object, makes it unusable.
    const QByteArray tooLarge
        = QByteArray("{\"format\":1,\"values\":{}}") + QByteArray(KV::kMaxFileSize, ' ');
    struct Case
    {
        const char *what;
        std::function<void(const QString &path)> make;
        bool asRoot; // whether the case holds for a process that may read every file
    };
    const Case cases[] = {
        { "not JSON", [](const QString &p) { writeBytes(p, "{\"values\":"); }, true },
        { "no values", [](const QString &p) { writeBytes(p, R"({"format":1})"); }, true },
        { "far too large", [&](const QString &p) { writeBytes(p, tooLarge); }, true },
        { "a folder in its place", [](const QString &p) { QDir().mkpath(p); }, true },
        { "no read permission",
            [](const QString &p) {
                // The content is good, so the lack of read permission is the only reason to set
                // the file aside.
                writeBytes(p, R"({"format":1,"values":{"a":"1"}})");
                QFile::setPermissions(p, QFileDevice::WriteOwner);
            },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.asRoot && ::geteuid() == 0)
            continue;
        // A fresh folder in each round leaves the plain ".damaged" name free; in a shared one the
        // later cases would get numbered copies.
        TempSettings settings;
        KV::close();
        // Clears the name for the case that creates a folder there. If no file exists yet, the
        // call just returns false.
        QFile::remove(settings.settingsFile());
        c.make(settings.settingsFile());
        settings.reopen();
        EXPECT_TRUE(KV::keys().isEmpty());
        const QString copy = settings.settingsFile() + QStringLiteral(".damaged");
        const std::optional<KV::OpenNotice> notice = KV::takeOpenNotice();
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(notice->keptCopies, QStringList { copy });
        EXPECT_FALSE(notice->writesRefused);
        EXPECT_TRUE(QFileInfo::exists(copy));
        // The folder is moved aside as a folder, so the permission and size checks apply to the
        // file cases only.
        if (QFileInfo(copy).isFile()) {
            EXPECT_EQ(modeOf(copy), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // Wrapped in string_view to compare the text; comparing the two pointers would not be
            // reliable.
            if (std::string_view(c.what) == "far too large") {
                EXPECT_EQ(QFileInfo(copy).size(), tooLarge.size()) << "kept whole";
            }
        }
        // Once the unusable entry has been moved away its name is free, so the store can write a
        // new file there.
        EXPECT_TRUE(KV::saveSysString(QStringLiteral("b"), QStringLiteral("2")));
        EXPECT_EQ(readFile(settings.settingsFile())["values"], Json::parse(R"({"b":"2"})"));
    }
}

TEST(KV, FileThatCannotBeMovedAsideIsNeverWrittenOver)
{
    TempSettings settings;
    KV::close();
    const QByteArray damaged("{\"values\": {\"u_actok2_u1\": \"v2:cut");
    writeBytes(settings.settingsFile(), damaged);
    // Takes up every name a copy could get, from ".damaged" and ".damaged.2" to the one numbered
    // kMaxDamagedCopies, so the damaged file has nowhere to go.
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        writeBytes(settings.settingsFile() + QStringLiteral(".damaged")
                + (n == 1 ? QString() : QLatin1Char('.') + QString::number(n)),
            QByteArray());
    }
    settings.reopen();
    const std::optional<KV::OpenNotice> notice = KV::takeOpenNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->writesRefused);
    // No copy was made, so there is no path to tell; the notice says only that writes are refused.
    EXPECT_TRUE(notice->keptCopies.isEmpty());

    // The run goes on in memory; the file stays as it was.
    EXPECT_FALSE(KV::saveSysString(QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_EQ(KV::getSysString(QStringLiteral("b")), QStringLiteral("2"));
    {
        // A batch reports the refusal from commit(), since the saves inside it are not written one
        // by one.
        KV::Batch batch;
        KV::saveSysInt(QStringLiteral("c"), 3);
        EXPECT_FALSE(batch.commit());
    }
    EXPECT_EQ(bytesOf(settings.settingsFile()), damaged);
}

TEST(KV, WidenedFileIsTightenedWhenOpened)
{
    TempSettings settings;
    KV::saveSysString(QStringLiteral("a"), QStringLiteral("1"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Widened while the store is closed, so only the opening itself can bring the permissions
    // back.
    KV::close();
    QFile::setPermissions(
        settings.settingsFile(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    settings.reopen();
    EXPECT_EQ(modeOf(settings.settingsFile()), ownerOnly) << "before any write";
    EXPECT_EQ(KV::getSysString(QStringLiteral("a")), QStringLiteral("1"));
}

TEST(KV, WriteThatWouldExceedTheSizeLimitIsRefused)
{
    TempSettings settings;
    KV::saveSysString(QStringLiteral("a"), QStringLiteral("1"));
    // The value alone is as long as the whole limit, so the JSON around it is certain to push the
    // file over.
    const QString huge(int(KV::kMaxFileSize), QLatin1Char('x'));
    EXPECT_FALSE(KV::saveSysString(QStringLiteral("big"), huge));
    EXPECT_FALSE(KV::containsKey(QStringLiteral("big"))) << "dropped from memory too";
    // With a key that already exists the refused write has to put the earlier value back, not
    // merely remove the new one.
    EXPECT_FALSE(KV::saveSysString(QStringLiteral("a"), huge));
    EXPECT_EQ(KV::getSysString(QStringLiteral("a")), QStringLiteral("1")) << "the old value stays";
    EXPECT_TRUE(KV::saveSysString(QStringLiteral("c"), QStringLiteral("3"))) << "later writes work";
    settings.reopen();
    EXPECT_EQ(KV::keys(), (QStringList { QStringLiteral("a"), QStringLiteral("c") }));
    EXPECT_EQ(KV::takeOpenNotice(), std::nullopt);
}

TEST(KV, DamagedKeyFileIsToldToo)
{
    TempSettings settings;
    // Copied out before the key file is overwritten: the earlier-form value has to be made with
    // the key that was valid when it was stored.
    const auto [key, iv] = installationKey(settings);
    KV::saveSysString(QStringLiteral("u_account_datav2"), QStringLiteral("{}"), true);
    KV::saveSysString(
        QStringLiteral("u_actok2_u1"), legacyStoredValue(key, iv, QStringLiteral("tok-1")));
    KV::close();
    // Parses as JSON but holds neither key nor vector, so the store has to set it aside and go on
    // with a new key.
    writeBytes(settings.keyFile(), "{}");
    settings.reopen();
    const std::optional<KV::OpenNotice> notice = KV::takeOpenNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->keptCopies, QStringList { settings.keyFile() + QStringLiteral(".damaged") });
    // The file was there but unusable, so this case is told through the kept copy and the other
    // flag stays off.
    EXPECT_FALSE(notice->keyFileMissing);
    EXPECT_THROW(KV::getString(QStringLiteral("u_account_datav2"), true), EncryptError);
    // The earlier form is not authenticated: under the new key it would read as garbage.
    EXPECT_THROW(KV::getString(QStringLiteral("u_actok2_u1"), true), EncryptError);
    EXPECT_EQ(KV::takeOpenNotice(), std::nullopt) << "the kept copy already told it";
    EXPECT_TRUE(KV::containsKey(QStringLiteral("u_account_datav2"))) << "nothing is deleted";
}

// A key file that is missing (deleted, or left behind by a restored backup) makes a new key:
// the protected values stored before cannot be read, and the user is told so, as for a damaged
// key file, once. A first start (no files at all) has nothing to tell.
TEST(KV, MissingKeyFileIsToldWhenAStoredProtectedValueCannotBeRead)
{
    TempSettings settings;
    EXPECT_EQ(KV::takeOpenNotice(), std::nullopt) << "a first start";
    const auto [key, iv] = installationKey(settings);
    KV::saveSysString(QStringLiteral("u_account_datav2"), QStringLiteral("{}"), true);
    KV::saveSysString(
        QStringLiteral("u_actok2_u1"), legacyStoredValue(key, iv, QStringLiteral("tok-1")));
    KV::close();
    ASSERT_TRUE(QFile::remove(settings.keyFile()));
    // Opening does not fail without a key file; it makes a new key at once, before any protected
    // value is read or written.
    settings.reopen();
    EXPECT_TRUE(QFileInfo::exists(settings.keyFile())) << "a new key";

    // Neither form reads under the new key (the earlier one would decipher to garbage).
    EXPECT_THROW(KV::getString(QStringLiteral("u_actok2_u1"), true), EncryptError);
    EXPECT_THROW(KV::getString(QStringLiteral("u_account_datav2"), true), EncryptError);
    EXPECT_TRUE(KV::containsKey(QStringLiteral("u_account_datav2"))) << "nothing is deleted";
    // Asked for after the failed reads on purpose: a lost key is worth telling once a stored
    // protected value turns out to be unreadable. On a first start there is none, hence no notice.
    const std::optional<KV::OpenNotice> notice = KV::takeOpenNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->keyFileMissing);
    EXPECT_TRUE(notice->keptCopies.isEmpty());
    // Another failed read still throws, but must not raise the notice a second time.
    EXPECT_THROW(KV::getString(QStringLiteral("u_account_datav2"), true), EncryptError);
    EXPECT_EQ(KV::takeOpenNotice(), std::nullopt) << "told once";

    // Values written with the new key read, and the next start has nothing to tell.
    KV::saveSysString(QStringLiteral("u_account_datav2"), QStringLiteral("{}"), true);
    // The same key name threw a moment ago. Saving again replaces the unreadable text with one
    // made under the new key.
    EXPECT_EQ(KV::getString(QStringLiteral("u_account_datav2"), true), QStringLiteral("{}"));
    settings.reopen();
    EXPECT_EQ(KV::getString(QStringLiteral("u_account_datav2"), true), QStringLiteral("{}"));
    EXPECT_EQ(KV::takeOpenNotice(), std::nullopt);
}

TEST(KV, BatchWritesTheFileOnceAtItsEnd)
{
    TempSettings settings;
    {
        KV::Batch batch;
        KV::saveSysInt(QStringLiteral("x"), 1);
        KV::saveSysInt(QStringLiteral("y"), 2);
        EXPECT_EQ(KV::getSysInt(QStringLiteral("y")), 2) << "memory sees the write at once";
        // This would be the first write of all, so a file appearing here would mean that a save
        // had not waited for the batch.
        EXPECT_FALSE(QFile::exists(settings.settingsFile()));
        // Committed inside the block, where the result can be checked; the end of the block has no
        // way to return one.
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(readFile(settings.settingsFile())["values"], Json::parse(R"({"x":1,"y":2})"));
}

// An undoable batch is all or nothing: ended without a commit, refused by the file or undone
// after its commit, it leaves memory and the file with the values it began with; a write made
// before it stays.
TEST(KV, UndoableBatchLeavesTheValuesItBeganWith)
{
    TempSettings settings;
    const QString x = QStringLiteral("x");
    const QString y = QStringLiteral("y");
    // Each way ends the batch differently but has to lead to the same state: x is 1 and y is
    // absent, in memory and in the file.
    const struct
    {
        const char *how;
        std::function<void(KV::Batch &)> end;
        bool fileRefuses;
    } ways[] = {
        { "ended without a commit", [](KV::Batch &) {}, false },
        { "its commit refused", [](KV::Batch &b) { EXPECT_FALSE(b.commit()); }, true },
        { "undone after its commit",
            [](KV::Batch &b) {
                EXPECT_TRUE(b.commit());
                EXPECT_TRUE(b.undo());
            },
            false },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        // Saved outside the batch, so it is the value to go back to and must itself survive the
        // undo.
        ASSERT_TRUE(KV::saveSysInt(x, 1));
        // Set after x is saved, so that write goes through, and naming y so that only the batch's
        // own content is refused.
        settings.refuseWritesHolding(way.fileRefuses ? y : QString());
        {
            KV::Batch batch(KV::Batch::Mode::Undoable);
            // x exists already and y does not, so undoing has to restore one and remove the other.
            KV::saveSysInt(x, 2);
            KV::saveSysInt(y, 3);
            way.end(batch);
        }
        // Lifted only after the inner block has closed, so the batch has ended completely while
        // the refusal was still in force.
        settings.refuseWritesHolding(QString());
        EXPECT_EQ(KV::getSysInt(x), 1);
        EXPECT_FALSE(KV::containsKey(y));
        EXPECT_EQ(readFile(settings.settingsFile())["values"], Json::parse(R"({"x":1})"));
    }
    // Inside a gathering batch its undo takes back only its own writes.
    {
        KV::Batch outer;
        KV::saveSysInt(x, 4);
        // Declared after the outer batch and so destroyed before it. The outer one then writes x
        // as 4 without a commit, which an undoable batch would not do.
        KV::Batch inner(KV::Batch::Mode::Undoable);
        KV::saveSysInt(y, 5);
        EXPECT_TRUE(inner.undo());
    }
    EXPECT_EQ(readFile(settings.settingsFile())["values"], Json::parse(R"({"x":4})"));
}

TEST(KV, EncryptedValuesRoundTripAndAreNeverReadAsPlain)
{
    TempSettings settings;
    const QString key = QStringLiteral("u_account_datav2");
    const QString plain = QStringLiteral(R"({"id":"u1","name":"张三"})");
    ASSERT_TRUE(KV::saveSysString(key, plain, /*encrypt=*/true));
    // Without the decrypt flag the stored text comes back as it is, so the protected form can be
    // looked at directly.
    const QString stored = *KV::getSysString(key);
    EXPECT_NE(stored, plain);
    // An unreadable file would give no bytes, and the search for the name would then pass without
    // proving anything.
    ASSERT_FALSE(bytesOf(settings.settingsFile()).isEmpty());
    EXPECT_FALSE(bytesOf(settings.settingsFile()).contains("张三"));
    EXPECT_EQ(KV::getSysString(key, QString(), /*decrypt=*/true), plain);
    // A per-user text read never decrypts.
    EXPECT_EQ(KV::getUserString(key), stored);

    settings.reopen();
    EXPECT_EQ(KV::getString(key, /*decrypt=*/true), plain) << "the key file carries over";

    // Puts other characters in place of the last four. The altered text must be rejected, not
    // returned as slightly wrong plain text.
    KV::saveSysString(key, stored.left(stored.size() - 4) + QStringLiteral("AAA="));
    EXPECT_THROW(KV::getString(key, /*decrypt=*/true), EncryptError);
    // Text that cannot be decoded at all raises the same error type, so callers have one exception
    // to handle for protected values.
    KV::saveSysString(key, QStringLiteral("not base64!"));
    EXPECT_THROW(KV::getString(key, /*decrypt=*/true), EncryptError);
    // The default is returned as given: there is nothing stored to decrypt, so "d" is not treated
    // as cipher text.
    EXPECT_EQ(
        KV::getSysString(QStringLiteral("absent"), QStringLiteral("d"), true), QStringLiteral("d"));
}

TEST(KV, ProtectedValuesShareNoKeystreamInTheFile)
{
    TempSettings settings;
    // A predictable user record and a token, as the user manager stores them.
    const QString user = QStringLiteral(R"({"id":"u1","name":"Lin","time":1600000000,"vip":0})");
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    ASSERT_TRUE(KV::saveSysString(QStringLiteral("u_account_datav2"), user, true));
    ASSERT_TRUE(KV::saveSysString(QStringLiteral("u_actok2_u1"), token, true));
    ASSERT_TRUE(KV::saveSysString(QStringLiteral("u_actok2_u2"), token, true));

    // What an attacker holding settings.json alone sees.
    const Json values = readFile(settings.settingsFile())["values"];
    // Drops the three characters of "v2:", decodes the Base64 and skips the first 12 bytes, so
    // that the values compared below line up from the same position.
    auto sealed = [&](const char *key) {
        const QString text = QString::fromStdString(values[key].get<std::string>());
        EXPECT_TRUE(text.startsWith(QStringLiteral("v2:"))) << key;
        return QByteArray::fromBase64(text.mid(3).toLatin1()).mid(12);
    };
    // If both values had been combined with one keystream, XOR of the two would cancel it and
    // leave user XOR token. A further XOR with the known user record would then give the token.
    const QByteArray recovered
        = xorOf(xorOf(sealed("u_account_datav2"), sealed("u_actok2_u1")), user.toUtf8());
    // xorOf() stops at its shortest input, so the token is cut to that length before the
    // comparison.
    EXPECT_NE(recovered, token.toUtf8().left(recovered.size()));
    EXPECT_NE(values["u_actok2_u1"], values["u_actok2_u2"]) << "same token, other cipher text";

    // A value copied under another key (the other user's token slot) does not read there.
    KV::saveSysString(
        QStringLiteral("u_actok2_u3"), *KV::getSysString(QStringLiteral("u_actok2_u1")));
    // The text is tied to the name it was stored under, so the same characters read under
    // "u_actok2_u1" and are refused under "u_actok2_u3".
    EXPECT_THROW(KV::getString(QStringLiteral("u_actok2_u3"), true), EncryptError);
    EXPECT_EQ(KV::getString(QStringLiteral("u_actok2_u1"), true), token);
}

TEST(KV, ProtectedValuesOfTheEarlierFormAreRewrittenOnFirstRead)
{
    TempSettings settings;
    const auto [key, iv] = installationKey(settings);
    const QString legacy = legacyStoredValue(key, iv, QStringLiteral("tok-1"));
    // Saved without the encrypt flag because the text is already enciphered; encrypting it again
    // would hide the earlier form from the store.
    KV::saveSysString(QStringLiteral("u_actok2_u1"), legacy);
    KV::saveSysString(QStringLiteral("plain"), QStringLiteral("left alone"));
    settings.reopen();
    // Opening the store does not convert anything. The rewrite happens when the value is read with
    // decryption.
    EXPECT_EQ(KV::getSysString(QStringLiteral("u_actok2_u1")), legacy) << "until it is read";

    EXPECT_EQ(KV::getString(QStringLiteral("u_actok2_u1"), true), QStringLiteral("tok-1"));
    // Taken from the file, not from KV, because a conversion made only in memory would look the
    // same through the store.
    const QString stored = QString::fromStdString(
        readFile(settings.settingsFile())["values"]["u_actok2_u1"].get<std::string>());
    EXPECT_TRUE(stored.startsWith(QStringLiteral("v2:"))) << "the file holds the current form";
    settings.reopen();
    EXPECT_EQ(KV::getString(QStringLiteral("u_actok2_u1"), true), QStringLiteral("tok-1"));
    // Compared as stored text, not as the decrypted token, so a second rewrite with different
    // cipher text would show.
    EXPECT_EQ(KV::getSysString(QStringLiteral("u_actok2_u1")), stored) << "rewritten only once";
    EXPECT_EQ(KV::getSysString(QStringLiteral("plain")), QStringLiteral("left alone"));

    // A damaged value of the earlier form is an error and stays as it was.
    KV::saveSysString(QStringLiteral("u_actok2_u2"), QStringLiteral("AAAA"));
    EXPECT_THROW(KV::getString(QStringLiteral("u_actok2_u2"), true), EncryptError);
    EXPECT_EQ(KV::getSysString(QStringLiteral("u_actok2_u2")), QStringLiteral("AAAA"));
}

TEST(KV, UseBeforeOpeningFails)
{
    // No TempSettings here. The explicit close makes the test independent of what ran before it in
    // the same process.
    KV::close();
    // Throws instead of returning "absent", so using the store too early cannot pass for an unset
    // value.
    EXPECT_THROW(KV::getSysInt(QStringLiteral("x")), std::logic_error);
    EXPECT_THROW(KV::saveSysInt(QStringLiteral("x"), 1), std::logic_error);
}

TEST(RefreshStamp, ExpiresAfterItsSpanOnTheWallClock)
{
    TempSettings settings;
    FakeClock clock;
    const QString key = QStringLiteral("tags_refresh_time7");
    // Without any stamp the list counts as expired, so a first run refreshes.
    EXPECT_TRUE(isExpired(key, 1000));
    recordExpire(key);
    // The stamp is the wall-clock time in milliseconds, stored as an ordinary per-user integer.
    EXPECT_EQ(KV::getUserInt(key), clock.wallMs());
    EXPECT_FALSE(isExpired(key, 1000));
    // The span has to be exceeded: 1000 ms after the stamp is still fresh, 1001 ms is expired.
    clock.advance(1000);
    EXPECT_FALSE(isExpired(key, 1000)) << "exactly the span is not expired";
    clock.advance(1);
    EXPECT_TRUE(isExpired(key, 1000));

    // A stamp from the future (the clock was set back) does not keep the list from refreshing.
    recordExpire(key);
    // The stamp is now 3,600,000 ms ahead. Judged by elapsed time alone, -3,600,000 would be under
    // the span of 86,400,000 and the list would count as fresh for over a day.
    clock.setWall(clock.wallMs() - 3600 * 1000);
    EXPECT_TRUE(isExpired(key, 86400 * 1000));

    // Scopes: a system stamp is not a per-user one, and a stamp written signed out is not seen
    // after signing in.
    recordExpire(QStringLiteral("configkit_upgrade_time"), /*userKV=*/false);
    // The last argument has to match the one used when recording, as it chooses between the system
    // name and the per-user name.
    EXPECT_FALSE(isExpired(QStringLiteral("configkit_upgrade_time"), 1000, false));
    recordExpire(QStringLiteral("currency_list_refresh"));
    signIn(QStringLiteral("u1"), QStringLiteral("t"));
    // Recorded under the bare name while signed out, but now looked up as
    // "u1_currency_list_refresh", which has no stamp.
    EXPECT_TRUE(isExpired(QStringLiteral("currency_list_refresh"), 1000));
    EXPECT_FALSE(isExpired(QStringLiteral("configkit_upgrade_time"), 1000, false));
}

TEST(KVKeys, CategoryRefreshStamp)
{
    // Both numbers go into the name as they are: -1 keeps its sign, and 1234567890123 exceeds 32
    // bits, so narrowing it would give a different name.
    EXPECT_EQ(KVKeys::getCategoryRefreshTime(-1, 0), QStringLiteral("refresh_cate_-1_0"));
    EXPECT_EQ(KVKeys::getCategoryRefreshTime(1234567890123LL, 1),
        QStringLiteral("refresh_cate_1234567890123_1"));
}

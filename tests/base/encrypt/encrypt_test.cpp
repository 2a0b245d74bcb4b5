/*
 * Checks how settings values are encrypted and how the installation's key file is made, reread and
 * replaced. Values go through Encrypt and are compared with independent references: one opens the
 * "v2:" form directly with OpenSSL, another writes the earlier form. The key and vector are
 * process-wide state, so the fixture sets them before a test and clears them after it, while the
 * tests outside the fixture clear them by hand. In the key file tests loadOrCreate sets the key,
 * so a value sealed before a reload shows whether the same key came back.
 */
#include "base/encrypt/encrypt.h"
#include "base/encrypt/encrypt_key_file.h"
#include "base/utils/damaged_file.h"
#include "base/utils/json.h"
#include "support/legacy_cipher.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/evp.h>

namespace {

// Consecutive byte values from `first` on: bytes(32, 1) holds 1 to 32, and bytes(32, 2) holds 2 to
// 33, a different key of the same valid length.
QByteArray bytes(int size, char first)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(first + i);
    return b;
}

// The vector ends in eight 0xff bytes, so the counter of the second block carries into the
// upper half: only a true 128-bit big-endian counter gets it right.
const QByteArray kKey = bytes(32, 1);
// One increment turns the eight 0xff bytes to zero and the last 0x07 before them to 0x08. A
// counter that wraps within its lower half would leave that byte at 0x07.
const QByteArray kIv = QByteArray(8, '\x07') + QByteArray(8, '\xff');
// Part of what a current value is sealed with. The moved-value case below reads under a name that
// differs in its last character alone.
const QString kName = QStringLiteral("u_actok2_u1");

// A value of the earlier form, as earlier versions stored it with kKey and kIv.
QByteArray referenceCipher(const QByteArray &plain)
{
    return legacyCipher(kKey, kIv, plain);
}

QString legacyValue(const QString &text)
{
    return legacyStoredValue(kKey, kIv, text);
}

// The bytes after the "v2:" prefix.
QByteArray sealedOf(const QString &value)
{
    // Drops three characters without looking at them, so it is meant for current-form values
    // alone.
    return QByteArray::fromBase64(value.mid(3).toLatin1());
}

// The inverse of sealedOf. Tests alter the raw bytes and encode them again, so the base64 stays
// well formed and the damage lies in the sealed bytes.
QString currentValue(const QByteArray &sealed)
{
    return QStringLiteral("v2:") + QString::fromLatin1(sealed.toBase64());
}

// Opens a current-form value with OpenSSL directly: AES-256-GCM under HMAC-SHA256(installation
// key, label), 12-byte nonce first, 16-byte tag last, the name as associated data.
std::optional<QByteArray> referenceOpen(const QString &value, const QString &name)
{
    // The label is the message and kKey the HMAC key; with the two swapped the result would
    // differ. SHA-256 gives 32 bytes, the key length AES-256 needs.
    const QByteArray gcmKey = QMessageAuthenticationCode::hash(
        QByteArrayLiteral("nelvox settings value key v2"), kKey, QCryptographicHash::Sha256);
    const QByteArray sealed = sealedOf(value);
    const QByteArray nonce = sealed.left(12);
    QByteArray tag = sealed.right(16);
    // 28 is the 12-byte nonce plus the 16-byte tag. For "abc" the sealed bytes number 31, which
    // leaves 3 from offset 12; for an empty text none are left.
    const QByteArray cipher = sealed.mid(12, sealed.size() - 28);
    const QByteArray aad = name.toUtf8();
    // The spare block keeps the buffer from being empty when the text is empty.
    QByteArray out(cipher.size() + 16, '\0');
    int len = 0;
    int finalLen = 0;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // No nonce length is set, because 12 bytes is OpenSSL's default for GCM.
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr,
        reinterpret_cast<const unsigned char *>(gcmKey.constData()),
        reinterpret_cast<const unsigned char *>(nonce.constData()));
    // A null output marks the input as associated data, which has to go in before the cipher text.
    // The length written here is replaced by the next call.
    EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char *>(aad.constData()),
        int(aad.size()));
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &len,
        reinterpret_cast<const unsigned char *>(cipher.constData()), int(cipher.size()));
    // The tag must be set before the final call, which compares it with the one computed from the
    // data.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
    const bool ok
        = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + len, &finalLen)
        == 1;
    EVP_CIPHER_CTX_free(ctx);
    // The bytes already in `out` are unverified until the tag matches, so a mismatch returns
    // nothing instead of them.
    if (!ok)
        return std::nullopt;
    return out.left(len + finalLen);
}

// The result is as long as the shorter input, so callers must allow for a cut when the lengths
// differ.
QByteArray xorOf(const QByteArray &a, const QByteArray &b)
{
    QByteArray out(qMin(a.size(), b.size()), '\0');
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(a[i] ^ b[i]);
    return out;
}

// If setKey fails, the fatal assertion in SetUp keeps the test body from running without a key.
class EncryptTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Encrypt::setKey(kKey, kIv)); }
    void TearDown() override { Encrypt::clearKey(); }
};

} // namespace

TEST_F(EncryptTest, CurrentFormIsGcmWithANonceOfItsOwnBoundToTheName)
{
    // The texts cover an empty value, one shorter than a block, one of 40 bytes (two and a half
    // blocks) and one with characters of several bytes.
    for (const QString &text : { QString(), QStringLiteral("abc"),
             QStringLiteral("a token of forty characters, or so......"),
             QStringLiteral("{\"id\":\"u1\",\"name\":\"张三\"}") }) {
        SCOPED_TRACE(text.toStdString());
        const QString value = Encrypt::aesEncrypt(text, kName);
        ASSERT_TRUE(value.startsWith(QStringLiteral("v2:")));
        EXPECT_FALSE(Encrypt::isLegacyForm(value));
        // Sizes are counted in UTF-8 bytes, not characters: "张三" is two characters but six bytes.
        // "abc" seals to 12 + 3 + 16 = 31 bytes.
        EXPECT_EQ(sealedOf(value).size(), 12 + text.toUtf8().size() + 16) << "no padding";
        // The round trip below would also pass if sealing and opening shared a mistake; opening
        // with OpenSSL alone would show it.
        EXPECT_EQ(referenceOpen(value, kName), text.toUtf8());
        EXPECT_EQ(Encrypt::aesDecrypt(value, kName), text);
    }
}

TEST_F(EncryptTest, NoTwoValuesShareAKeystream)
{
    // The attack on the earlier form: the stored user record is predictable, so with one
    // keystream for every value, user XOR token cipher texts XOR the known record gave the token.
    const QByteArray user("{\"id\":\"u1\",\"name\":\"Lin\",\"time\":1600000000}");
    const QByteArray token("0123456789abcdef0123456789abcdef01234567");
    // Both texts are padded to 48 bytes and enciphered with the same keystream, which cancels out
    // here. XOR with the 42-byte record then leaves the 40 token bytes and two bytes of the
    // token's padding, which left() cuts off.
    const QByteArray legacyXor = xorOf(referenceCipher(user), referenceCipher(token));
    ASSERT_EQ(xorOf(legacyXor, user).left(token.size()), token) << "the fault of the earlier form";

    const QString sealedUser = Encrypt::aesEncrypt(QString::fromLatin1(user), kName);
    const QString sealedToken = Encrypt::aesEncrypt(QString::fromLatin1(token), kName);
    // Offset 12 skips the nonce, and the length leaves out the tag, so the cipher text alone is
    // compared.
    const QByteArray cipherUser = sealedOf(sealedUser).mid(12, user.size());
    const QByteArray cipherToken = sealedOf(sealedToken).mid(12, token.size());
    // Both sides are 40 bytes long, so the inequality comes from the content and not from a
    // difference in length.
    EXPECT_NE(xorOf(xorOf(cipherUser, cipherToken), user), token.left(user.size()));
    EXPECT_NE(sealedOf(sealedUser).left(12), sealedOf(sealedToken).left(12)) << "nonces differ";

    // One text written twice gives two cipher texts that both read back.
    const QString first = Encrypt::aesEncrypt(QStringLiteral("token"), kName);
    const QString second = Encrypt::aesEncrypt(QStringLiteral("token"), kName);
    EXPECT_NE(first, second);
    // Compares the five cipher text bytes of "token" by themselves, since the whole values would
    // differ through the nonce alone.
    EXPECT_NE(sealedOf(first).mid(12, 5), sealedOf(second).mid(12, 5));
    EXPECT_EQ(Encrypt::aesDecrypt(first, kName), QStringLiteral("token"));
    EXPECT_EQ(Encrypt::aesDecrypt(second, kName), QStringLiteral("token"));
}

TEST_F(EncryptTest, AlteredOrMovedValuesAreErrors)
{
    const QString good = Encrypt::aesEncrypt(QStringLiteral("secret token"), kName);
    const QByteArray sealed = sealedOf(good);
    // Works on a copy, so the cases stay independent. "secret token" seals to 40 bytes: offsets 0
    // to 11 are the nonce, 12 to 23 the cipher text and 24 to 39 the tag.
    auto flipped = [&](int at) {
        QByteArray b = sealed;
        b[at] = char(b[at] ^ 0x01);
        return currentValue(b);
    };
    // 27 bytes is one less than nonce and tag take together, and cutting the tag off leaves 24,
    // also under 28. The last two cases hold intact bytes and fail through the name alone, as it
    // is part of what the tag covers.
    const struct
    {
        const char *what;
        QString value;
        QString name;
    } cases[] = {
        { "nonce altered", flipped(0), kName },
        { "cipher text altered", flipped(12), kName },
        { "tag altered", flipped(sealed.size() - 1), kName },
        { "cut short", currentValue(sealed.left(27)), kName },
        { "tag cut off", currentValue(sealed.left(sealed.size() - 16)), kName },
        { "prefix alone", QStringLiteral("v2:"), kName },
        { "not base64", QStringLiteral("v2:@@@@"), kName },
        { "non-Latin text", QStringLiteral("v2:密文"), kName },
        { "read under another name", good, QStringLiteral("u_actok2_u2") },
        { "read without its name", good, QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Encrypt::aesDecrypt(c.value, c.name), EncryptError);
    }
    // The untouched value still opens, so the failures above come from the changes and not from
    // the key or the value itself.
    EXPECT_EQ(Encrypt::aesDecrypt(good, kName), QStringLiteral("secret token"));
}

TEST_F(EncryptTest, EarlierFormIsStillRead)
{
    for (const QString &text : { QString(), QStringLiteral("abc"),
             QStringLiteral("a token of forty characters, or so......"),
             QStringLiteral("{\"id\":\"u1\",\"name\":\"张三\"}") }) {
        SCOPED_TRACE(text.toStdString());
        // Built by the reference, because aesEncrypt writes the "v2:" form. An earlier value is
        // bare base64, whose alphabet has no colon, so it cannot begin with that prefix.
        const QString value = legacyValue(text);
        EXPECT_TRUE(Encrypt::isLegacyForm(value));
        EXPECT_EQ(Encrypt::aesDecrypt(value, kName), text);
        EXPECT_EQ(Encrypt::aesDecrypt(value, QString()), text) << "the earlier form has no name";
    }
}

TEST_F(EncryptTest, EarlierFormPaddingAlwaysAddsOneToSixteenBytes)
{
    const QString fifteen(15, QLatin1Char('x'));
    const QString sixteen(16, QLatin1Char('x'));
    // Fifteen bytes take one pad byte, and sixteen take a whole block of sixteen more. Base64
    // writes four characters for each started group of three bytes: 16 bytes make 6 groups and 24
    // characters, 32 bytes make 11 groups and 44.
    EXPECT_EQ(legacyValue(fifteen).size(), 24); // 16 bytes
    EXPECT_EQ(legacyValue(sixteen).size(), 44); // 32 bytes
    EXPECT_EQ(Encrypt::aesDecrypt(legacyValue(fifteen), kName), fifteen);
    EXPECT_EQ(Encrypt::aesDecrypt(legacyValue(sixteen), kName), sixteen);
    // Five Chinese characters are 15 UTF-8 bytes: the bytes are padded, not the characters.
    EXPECT_EQ(legacyValue(QStringLiteral("记账本账单")).size(), 24);
    EXPECT_EQ(Encrypt::aesDecrypt(legacyValue(QStringLiteral("记账本账单")), kName),
        QStringLiteral("记账本账单"));
    // Despite its name, this hands back the vector given to setKey, as base64, and makes no new
    // one.
    EXPECT_EQ(Encrypt::generateIV(), QString::fromLatin1(kIv.toBase64()));
    EXPECT_EQ(Encrypt::generateIV().size(), 24);
}

TEST_F(EncryptTest, DamagedValuesOfTheEarlierFormAreErrors)
{
    const QString good = legacyValue(QString(15, QLatin1Char('x'))); // pad byte 0x01
    QByteArray raw = QByteArray::fromBase64(good.toLatin1());
    // In this form a changed cipher bit changes the same bit of the plain text: 0x01 ^ 0xff is
    // 0xfe, or 254, far above the largest pad length of 16.
    raw[raw.size() - 1] = char(raw.back() ^ 0xff); // the pad byte becomes 0xfe
    // The good value is 24 characters ending in "==", so dropping one leaves 23. An empty value is
    // an error because even an empty text is stored as a whole block of padding.
    const struct
    {
        const char *what;
        QString value;
    } cases[] = {
        { "not base64", QStringLiteral("@@@@") },
        { "broken base64 padding", good.left(good.size() - 1) },
        { "not whole blocks", QString::fromLatin1(QByteArray(10, 'a').toBase64()) },
        { "empty", QString() },
        { "last block altered", QString::fromLatin1(raw.toBase64()) },
        { "non-Latin text", QStringLiteral("密文") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Encrypt::aesDecrypt(c.value, kName), EncryptError);
    }
}

TEST_F(EncryptTest, MalformedUtf8BecomesReplacementCharacters)
{
    // Raw bytes that are not UTF-8, enciphered by the reference pass.
    const QByteArray invalid("\xff\xfe"
                             "ok",
        4);
    // Enciphered from bytes, since a QString could not carry them into legacyValue. 0xff and 0xfe
    // occur nowhere in UTF-8, so each becomes one U+FFFD, and the read succeeds instead of
    // throwing.
    const QByteArray cipher = referenceCipher(invalid);
    EXPECT_EQ(Encrypt::aesDecrypt(QString::fromLatin1(cipher.toBase64()), kName),
        QString(QChar(0xfffd)) + QChar(0xfffd) + QStringLiteral("ok"));
}

TEST(EncryptWithoutKey, FailsInsteadOfWritingPlainText)
{
    // There is no fixture here, so the test makes sure itself that no key is left from elsewhere.
    Encrypt::clearKey();
    EXPECT_FALSE(Encrypt::hasKey());
    EXPECT_THROW(Encrypt::aesEncrypt(QStringLiteral("secret"), kName), EncryptError);
    // The value is well formed under kKey, so the missing key is the one reason left for the
    // error.
    EXPECT_THROW(Encrypt::aesDecrypt(legacyValue(QStringLiteral("secret")), kName), EncryptError);
    // A refused key must not be kept in part: hasKey stays false afterwards.
    EXPECT_FALSE(Encrypt::setKey(QByteArray(16, 'k'), kIv)) << "AES-256 needs 32 bytes";
    EXPECT_FALSE(Encrypt::hasKey());

    // A value written under one installation's key does not read under another's.
    ASSERT_TRUE(Encrypt::setKey(kKey, kIv));
    const QString value = Encrypt::aesEncrypt(QStringLiteral("secret"), kName);
    // A second setKey replaces the first without a clearKey between them.
    ASSERT_TRUE(Encrypt::setKey(bytes(32, 2), kIv));
    EXPECT_THROW(Encrypt::aesDecrypt(value, kName), EncryptError);
    Encrypt::clearKey();
}

TEST(EncryptKeyFile, MadeOnceKeptPrivateAndReusedByLaterRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.key"));
    ASSERT_TRUE(EncryptKeyFile::loadOrCreate(path));
    const QString first = Encrypt::aesEncrypt(QStringLiteral("token"), kName);
    // On Unix, Qt reports the current user's own rights beside the owner's. They are masked out so
    // that the comparison is about the owner, group and other bits.
    const auto mode = QFile::permissions(path)
        & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json doc = Json::parse(file.readAll().toStdString());
    file.close();
    // 44 characters are the base64 of the 32-byte key, and 24 that of the 16-byte vector.
    EXPECT_EQ(doc["key"].get<std::string>().size(), 44u);
    EXPECT_EQ(doc["iv"].get<std::string>().size(), 24u);

    // The next run reads the same key and vector back: what one run wrote, the next reads.
    Encrypt::clearKey();
    // The file is opened up to others on purpose, and the key is cleared above, so the next load
    // has to both restore the rights and bring the key back from disk.
    QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(EncryptKeyFile::loadOrCreate(path));
    EXPECT_EQ(Encrypt::aesDecrypt(first, kName), QStringLiteral("token"));
    EXPECT_FALSE(QFile::permissions(path) & QFileDevice::ReadOther) << "tightened again";

    // Another installation has another key.
    QTemporaryDir other;
    // Loading a file from a fresh directory makes a new key and replaces the one in use, so the
    // first value no longer opens.
    ASSERT_TRUE(EncryptKeyFile::loadOrCreate(other.filePath(QStringLiteral("settings.key"))));
    EXPECT_THROW(Encrypt::aesDecrypt(first, kName), EncryptError);
    Encrypt::clearKey();
}

TEST(EncryptKeyFile, DamagedFileIsKeptAsideAndReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.key"));
    // The file is closed when the lambda returns, so the content is on disk before loadOrCreate
    // reads it.
    auto writeDamaged = [&](const QByteArray &content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };
    // Valid JSON with a vector of the right length, but the key's 8 base64 characters carry 5
    // bytes where 32 are needed.
    writeDamaged(R"({"key": "c2hvcnQ=", "iv": "AAAAAAAAAAAAAAAAAAAAAA=="})");
    QString kept;
    EXPECT_TRUE(EncryptKeyFile::loadOrCreate(path, &kept));
    EXPECT_TRUE(Encrypt::hasKey());
    EXPECT_EQ(kept, path + QStringLiteral(".damaged"));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged")));
    // Sealed under the replacement key and read after a reload, which works only if that key was
    // written to the file and not just held in memory.
    const QString cipher = Encrypt::aesEncrypt(QStringLiteral("x"), kName);
    Encrypt::clearKey();
    // Cleared so that the path from the first call cannot be taken for one set by the second.
    kept.clear();
    ASSERT_TRUE(EncryptKeyFile::loadOrCreate(path, &kept));
    EXPECT_TRUE(kept.isEmpty()) << "a good file keeps nothing aside";
    EXPECT_EQ(Encrypt::aesDecrypt(cipher, kName), QStringLiteral("x"));

    // A second damaged file, and one far too large, never replace the first copy.
    writeDamaged("not json");
    ASSERT_TRUE(EncryptKeyFile::loadOrCreate(path, &kept));
    EXPECT_EQ(kept, path + QStringLiteral(".damaged.2"));
    // One byte over the limit, the smallest size that counts as too large.
    writeDamaged(QByteArray(EncryptKeyFile::kMaxFileSize + 1, ' '));
    ASSERT_TRUE(EncryptKeyFile::loadOrCreate(path, &kept));
    EXPECT_EQ(kept, path + QStringLiteral(".damaged.3"));
    QFile firstCopy(path + QStringLiteral(".damaged"));
    ASSERT_TRUE(firstCopy.open(QIODevice::ReadOnly));
    EXPECT_EQ(firstCopy.readAll(),
        QByteArray(R"({"key": "c2hvcnQ=", "iv": "AAAAAAAAAAAAAAAAAAAAAA=="})"));
    Encrypt::clearKey();
}

TEST(EncryptKeyFile, FileThatCannotBeMovedAsideIsNeverWrittenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.key"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("damaged, and every name for a copy is taken");
    }
    // Takes the names ".damaged", ".damaged.2" and so on up to the limit. Opening for writing
    // creates an empty file, which is enough to occupy a name.
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        QFile copy(path + QStringLiteral(".damaged")
            + (n == 1 ? QString() : QLatin1Char('.') + QString::number(n)));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    }
    // Starts with a text so that the check below shows that loadOrCreate empties it when nothing
    // was moved.
    QString kept = QStringLiteral("unset");
    // The result speaks of the file, not of the key: it is false here although a key is set and
    // usable for this run.
    EXPECT_FALSE(EncryptKeyFile::loadOrCreate(path, &kept));
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_TRUE(Encrypt::hasKey()) << "the run works with a key of its own";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("damaged, and every name for a copy is taken"));
    Encrypt::clearKey();
}

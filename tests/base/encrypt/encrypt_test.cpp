#include "base/encrypt/encrypt.h"
#include "base/encrypt/encrypt_key_file.h"
#include "support/qt_printers.h"
#include "base/utils/json.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/evp.h>

namespace {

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
const QByteArray kIv = QByteArray(8, '\x07') + QByteArray(8, '\xff');

// Counter mode written out by hand over single AES blocks, as the stored format defines it.
QByteArray referenceCipher(QByteArray plain)
{
    const int pad = 16 - int(plain.size() % 16);
    plain.append(pad, char(pad));
    QByteArray counter = kIv;
    QByteArray out;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr,
        reinterpret_cast<const unsigned char *>(kKey.constData()), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (int block = 0; block < plain.size(); block += 16) {
        unsigned char stream[32];
        int len = 0;
        EVP_EncryptUpdate(
            ctx, stream, &len, reinterpret_cast<const unsigned char *>(counter.constData()), 16);
        for (int i = 0; i < 16; ++i)
            out.append(char(plain[block + i] ^ stream[i]));
        for (int i = 15; i >= 0; --i) { // +1 as one 128-bit big-endian number
            counter[i] = char(static_cast<unsigned char>(counter[i]) + 1);
            if (counter[i] != 0)
                break;
        }
    }
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

class EncryptTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Encrypt::setKey(kKey, kIv)); }
    void TearDown() override { Encrypt::clearKey(); }
};

} // namespace

TEST_F(EncryptTest, MatchesCounterModeOverPaddedUtf8)
{
    for (const QString &text : { QString(), QStringLiteral("abc"),
             QStringLiteral("a token of forty characters, or so......"),
             QStringLiteral("{\"id\":\"u1\",\"name\":\"张三\"}") }) {
        SCOPED_TRACE(text.toStdString());
        const QString cipher = Encrypt::aesEncrypt(text);
        EXPECT_EQ(QByteArray::fromBase64(cipher.toLatin1()), referenceCipher(text.toUtf8()));
        EXPECT_EQ(Encrypt::aesEncrypt(text), cipher) << "same text, same cipher text";
        EXPECT_EQ(Encrypt::aesDecrypt(cipher), text);
    }
}

TEST_F(EncryptTest, PaddingAlwaysAddsOneToSixteenBytes)
{
    EXPECT_EQ(Encrypt::aesEncrypt(QString(15, QLatin1Char('x'))).size(), 24); // 16 bytes
    EXPECT_EQ(Encrypt::aesEncrypt(QString(16, QLatin1Char('x'))).size(), 44); // 32 bytes
    // Five Chinese characters are 15 UTF-8 bytes: the bytes are padded, not the characters.
    EXPECT_EQ(Encrypt::aesEncrypt(QStringLiteral("记账本账单")).size(), 24);
    EXPECT_EQ(Encrypt::generateIV(), QString::fromLatin1(kIv.toBase64()));
    EXPECT_EQ(Encrypt::generateIV().size(), 24);
}

TEST_F(EncryptTest, DamagedValuesAreErrors)
{
    const QString good = Encrypt::aesEncrypt(QString(15, QLatin1Char('x'))); // pad byte 0x01
    QByteArray raw = QByteArray::fromBase64(good.toLatin1());
    raw[raw.size() - 1] = char(raw.back() ^ 0xff); // the pad byte becomes 0xfe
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
        EXPECT_THROW(Encrypt::aesDecrypt(c.value), EncryptError);
    }
}

TEST_F(EncryptTest, MalformedUtf8BecomesReplacementCharacters)
{
    // Raw bytes that are not UTF-8, enciphered by the reference pass.
    const QByteArray invalid("\xff\xfe"
                             "ok",
        4);
    const QByteArray cipher = referenceCipher(invalid);
    EXPECT_EQ(Encrypt::aesDecrypt(QString::fromLatin1(cipher.toBase64())),
        QString(QChar(0xfffd)) + QChar(0xfffd) + QStringLiteral("ok"));
}

TEST(EncryptWithoutKey, FailsInsteadOfWritingPlainText)
{
    Encrypt::clearKey();
    EXPECT_FALSE(Encrypt::hasKey());
    EXPECT_THROW(Encrypt::aesEncrypt(QStringLiteral("secret")), EncryptError);
    EXPECT_FALSE(Encrypt::setKey(QByteArray(16, 'k'), kIv)) << "AES-256 needs 32 bytes";
    EXPECT_FALSE(Encrypt::hasKey());
}

TEST(EncryptKeyFile, MadeOnceKeptPrivateAndReusedByLaterRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.key"));
    ASSERT_TRUE(EncryptKeyFile::loadOrCreate(path));
    const QString first = Encrypt::aesEncrypt(QStringLiteral("token"));
    const auto mode = QFile::permissions(path)
        & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json doc = Json::parse(file.readAll().toStdString());
    file.close();
    EXPECT_EQ(doc["key"].get<std::string>().size(), 44u);
    EXPECT_EQ(doc["iv"].get<std::string>().size(), 24u);

    // The next run reads the same key and vector back: what one run wrote, the next reads.
    Encrypt::clearKey();
    QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(EncryptKeyFile::loadOrCreate(path));
    EXPECT_EQ(Encrypt::aesDecrypt(first), QStringLiteral("token"));
    EXPECT_FALSE(QFile::permissions(path) & QFileDevice::ReadOther) << "tightened again";

    // Another installation has another key.
    QTemporaryDir other;
    ASSERT_TRUE(EncryptKeyFile::loadOrCreate(other.filePath(QStringLiteral("settings.key"))));
    EXPECT_NE(Encrypt::aesEncrypt(QStringLiteral("token")), first);
    Encrypt::clearKey();
}

TEST(EncryptKeyFile, DamagedFileIsKeptAsideAndReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.key"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"key": "c2hvcnQ=", "iv": "AAAAAAAAAAAAAAAAAAAAAA=="})");
    }
    EXPECT_TRUE(EncryptKeyFile::loadOrCreate(path));
    EXPECT_TRUE(Encrypt::hasKey());
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged")));
    const QString cipher = Encrypt::aesEncrypt(QStringLiteral("x"));
    Encrypt::clearKey();
    ASSERT_TRUE(EncryptKeyFile::loadOrCreate(path));
    EXPECT_EQ(Encrypt::aesDecrypt(cipher), QStringLiteral("x"));
    Encrypt::clearKey();
}

#include "base/kv/kv.h"

#include "base/encrypt/encrypt.h"
#include "base/encrypt/encrypt_key_file.h"
#include "base/utils/damaged_file.h"
#include "base/utils/json.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <variant>

namespace {

// A stored value of a kind the store neither writes nor reads (null, a boolean, a list, an
// object, an integer beyond 64 bits): kept as it is, so that it stays in the file, and read as
// no kind at all (reading it throws KvTypeError, as for any other kind than the one asked).
struct OtherJson
{
    Json value;

    bool operator==(const OtherJson &other) const { return value == other.value; }
};

using Value = std::variant<QString, qint64, double, OtherJson>;

constexpr int kFormat = 1;
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

struct Store
{
    bool open = false;
    QString folder;
    QHash<QString, Value> values;
    int batchDepth = 0;
    bool dirty = false;
    // The file could be neither read nor moved aside: it is never written over in this run.
    bool writesRefused = false;
    // What the user is told once after start-up; empty when opening went well.
    KV::OpenNotice notice;
    // The key file was missing at opening: protected values stored before cannot be read.
    bool keyFileWasMissing = false;
    // A new key was made at opening (the key file was missing or damaged).
    bool keyWasReplaced = false;
    // Tests: false refuses a write of the file.
    std::function<bool()> writeCheck;
    // That was noted for the user (once per opening).
    bool lostKeyNoted = false;
};

Store &store()
{
    static Store s;
    return s;
}

std::optional<QString> &userScopeId()
{
    static std::optional<QString> id;
    return id;
}

Store &openStore()
{
    Store &s = store();
    if (!s.open)
        throw std::logic_error("settings store used before KV::init");
    return s;
}

QString filePathIn(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(KV::kFileName);
}

// Moves a file that cannot be used out of the way (a numbered copy, so no earlier copy is
// lost) and notes it for the user; a file that cannot be moved is never written over.
void keepAside(Store &s, const QString &path, const char *why)
{
    qWarning() << "=====the settings file" << why << "- starting empty:" << path;
    const QString aside = keepDamagedFile(path);
    if (aside.isEmpty()) {
        qWarning() << "=====the settings file stays in place; this run does not write it";
        s.writesRefused = true;
        s.notice.writesRefused = true;
    } else {
        s.notice.keptCopies.append(aside);
    }
}

void loadFile(Store &s)
{
    const QString path = filePathIn(s.folder);
    QFile file(path);
    if (!QFileInfo::exists(path))
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "=====cannot read the settings file" << path << file.errorString();
        keepAside(s, path, "cannot be read");
        return;
    }
    // Read at most one byte past the limit: a far larger file is refused without reading it.
    const QByteArray bytes = file.read(KV::kMaxFileSize + 1);
    const bool readFailed = file.error() != QFileDevice::NoError;
    if (readFailed)
        qWarning() << "=====cannot read the settings file" << path << file.errorString();
    file.close();
    if (readFailed) {
        keepAside(s, path, "cannot be read");
        return;
    }
    if (bytes.size() > KV::kMaxFileSize) {
        keepAside(s, path, "is far larger than any settings file");
        return;
    }
    const Json doc
        = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        // Kept for inspection instead of being overwritten by the next write.
        keepAside(s, path, "is damaged");
        return;
    }
    // Tighten a file whose permissions were widened by hand: it holds the sign-in.
    const auto mode = QFile::permissions(path)
        & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    if (mode != kOwnerOnly)
        QFile::setPermissions(path, kOwnerOnly);
    for (const auto &[key, value] : doc["values"].items()) {
        const QString k = QString::fromStdString(key);
        if (value.is_string())
            s.values.insert(k, QString::fromStdString(value.get<std::string>()));
        else if (value.is_number_integer() && !value.is_number_unsigned())
            s.values.insert(k, value.get<qint64>());
        else if (value.is_number_unsigned() && value.get<quint64>() <= quint64(INT64_MAX))
            s.values.insert(k, qint64(value.get<quint64>()));
        else if (value.is_number_float())
            s.values.insert(k, value.get<double>());
        else
            s.values.insert(k, OtherJson { value });
    }
}

enum class WriteResult { Written, Failed, TooLarge };

WriteResult writeFile(Store &s)
{
    if (s.writesRefused) {
        qWarning() << "=====the unusable settings file was left in place; not writing over it";
        return WriteResult::Failed;
    }
    if (s.writeCheck && !s.writeCheck()) {
        qWarning() << "=====cannot write the settings file (refused)";
        return WriteResult::Failed;
    }
    QStringList keys = s.values.keys();
    std::sort(keys.begin(), keys.end());
    Json values = Json::object();
    for (const QString &key : keys) {
        const Value &v = s.values.value(key);
        const std::string k = key.toStdString();
        if (const auto *text = std::get_if<QString>(&v))
            values[k] = text->toStdString();
        else if (const auto *integer = std::get_if<qint64>(&v))
            values[k] = *integer;
        else if (const auto *number = std::get_if<double>(&v))
            values[k] = *number;
        else
            values[k] = std::get<OtherJson>(v).value;
    }
    Json doc = Json::object();
    doc["format"] = kFormat;
    doc["values"] = std::move(values);
    const QByteArray bytes = QByteArray::fromStdString(doc.dump(1)) + '\n';
    // A file beyond the limit would be refused as damaged by the next start.
    if (bytes.size() > KV::kMaxFileSize) {
        qWarning() << "=====the settings would exceed" << KV::kMaxFileSize << "bytes; not written";
        return WriteResult::TooLarge;
    }

    QSaveFile file(filePathIn(s.folder));
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "=====cannot write the settings file" << file.errorString();
        return WriteResult::Failed;
    }
    file.setPermissions(kOwnerOnly);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning() << "=====cannot write the settings file" << file.errorString();
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

// Writes the file now, or marks it for the end of the running batch.
WriteResult persistResult(Store &s)
{
    if (s.batchDepth > 0) {
        s.dirty = true;
        return WriteResult::Written;
    }
    s.dirty = false;
    return writeFile(s);
}

bool persist(Store &s)
{
    return persistResult(s) == WriteResult::Written;
}

bool put(const QString &key, Value value)
{
    Store &s = openStore();
    const auto it = s.values.constFind(key);
    std::optional<Value> before;
    if (it != s.values.cend()) {
        if (*it == value)
            return true;
        before = *it;
    }
    s.values.insert(key, std::move(value));
    const WriteResult result = persistResult(s);
    if (result == WriteResult::TooLarge) {
        // The value that made the store too large is dropped again, so later writes still work.
        if (before)
            s.values.insert(key, std::move(*before));
        else
            s.values.remove(key);
    }
    return result == WriteResult::Written;
}

const Value *find(const QString &key)
{
    Store &s = openStore();
    const auto it = s.values.constFind(key);
    return it == s.values.cend() ? nullptr : &*it;
}

// A protected value could not be read: when the key file was missing at opening, that is why,
// and the user is told (once).
void noteLostKey()
{
    Store &s = store();
    if (!s.keyFileWasMissing || s.lostKeyNoted)
        return;
    qWarning() << "=====a protected setting was stored under the key of the missing key file";
    s.lostKeyNoted = true;
    s.notice.keyFileMissing = true;
}

[[noreturn]] void wrongKind(const QString &key, const char *wanted)
{
    throw KvTypeError(
        QStringLiteral("setting \"%1\" is not %2").arg(key, QLatin1String(wanted)).toStdString());
}

} // namespace

void KV::init()
{
    if (store().open)
        return;
    openAt(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

void KV::openAt(const QString &folder)
{
    Store &s = store();
    s = Store {};
    s.folder = folder;
    QDir().mkpath(folder);
    QFile::setPermissions(
        folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QString keyCopy;
    const QString keyPath = folder + QLatin1Char('/') + QLatin1String(kKeyFileName);
    s.keyFileWasMissing = !QFileInfo::exists(keyPath);
    EncryptKeyFile::loadOrCreate(keyPath, &keyCopy);
    loadFile(s);
    if (!keyCopy.isEmpty())
        s.notice.keptCopies.append(keyCopy);
    s.keyWasReplaced = s.keyFileWasMissing || !keyCopy.isEmpty();
    s.open = true;
}

std::optional<KV::OpenNotice> KV::takeOpenNotice()
{
    Store &s = store();
    if (!s.open || s.notice == OpenNotice {})
        return std::nullopt;
    return std::exchange(s.notice, OpenNotice {});
}

void KV::close()
{
    store() = Store {};
    Encrypt::clearKey();
}

bool KV::isOpen()
{
    return store().open;
}

QString KV::filePath()
{
    return filePathIn(openStore().folder);
}

void KV::setWriteCheck(std::function<bool()> check)
{
    openStore().writeCheck = std::move(check);
}

struct KV::Batch::Start
{
    QHash<QString, Value> values;
    bool dirty = false;
};

KV::Batch::Batch(Mode mode)
{
    Store &s = openStore();
    ++s.batchDepth;
    if (mode == Mode::Undoable)
        start_ = std::make_unique<Start>(Start { s.values, s.dirty });
}

KV::Batch::~Batch()
{
    // An undoable batch that was not committed leaves nothing behind.
    if (start_ && !done_)
        undo();
    commit();
}

bool KV::Batch::commit()
{
    if (done_)
        return true;
    done_ = true;
    Store &s = store();
    if (!s.open || s.batchDepth == 0)
        return false;
    if (--s.batchDepth > 0 || !s.dirty)
        return true;
    wroteFile_ = persist(s);
    if (!wroteFile_ && start_)
        s.values = start_->values;
    return wroteFile_;
}

bool KV::Batch::undo()
{
    Store &s = store();
    if (!start_ || !s.open)
        return false;
    s.values = start_->values;
    if (!done_) {
        // Ends the batch with nothing of its own left to write.
        s.dirty = start_->dirty;
        commit();
        return true;
    }
    if (!std::exchange(wroteFile_, false))
        return true;
    return persist(s);
}

std::optional<QString> KV::getString(const QString &key, bool decrypt)
{
    const Value *v = find(key);
    if (!v)
        return std::nullopt;
    const auto *text = std::get_if<QString>(v);
    if (!text)
        wrongKind(key, "a text");
    if (!decrypt)
        return *text;
    const bool legacy = Encrypt::isLegacyForm(*text);
    QString plain;
    try {
        // This store writes only the current form: one of the earlier form was written under
        // the key that is gone, and deciphering it with the new one would give garbage (the
        // earlier form is not authenticated).
        if (legacy && store().keyWasReplaced)
            throw EncryptError("the key of this value was in the missing or damaged key file");
        plain = Encrypt::aesDecrypt(*text, key);
    } catch (const EncryptError &) {
        noteLostKey();
        throw;
    }
    // A value of the earlier form (one keystream for every value) is written again in the
    // current one as soon as it has been read.
    if (legacy && !put(key, Encrypt::aesEncrypt(plain, key)))
        qWarning() << "=====could not store a protected value in its current form:" << key;
    return plain;
}

bool KV::setString(const QString &key, const std::optional<QString> &value, bool encrypt)
{
    if (!value)
        return remove(key);
    return put(key, encrypt ? Encrypt::aesEncrypt(*value, key) : *value);
}

std::optional<qint64> KV::getInt(const QString &key)
{
    const Value *v = find(key);
    if (!v)
        return std::nullopt;
    const auto *integer = std::get_if<qint64>(v);
    if (!integer)
        wrongKind(key, "an integer");
    return *integer;
}

bool KV::setInt(const QString &key, qint64 value)
{
    return put(key, value);
}

bool KV::getBool(const QString &key, bool def)
{
    const std::optional<qint64> stored = getInt(key);
    if (!stored)
        return def;
    return *stored == 1;
}

bool KV::setBool(const QString &key, bool value)
{
    return setInt(key, value ? 1 : 0);
}

std::optional<double> KV::getDouble(const QString &key)
{
    const Value *v = find(key);
    if (!v)
        return std::nullopt;
    const auto *number = std::get_if<double>(v);
    if (!number)
        wrongKind(key, "a double");
    return *number;
}

bool KV::setDouble(const QString &key, double value)
{
    if (!std::isfinite(value))
        return false;
    return put(key, value);
}

bool KV::remove(const QString &key)
{
    Store &s = openStore();
    if (!s.values.remove(key))
        return true;
    return persist(s);
}

bool KV::containsKey(const QString &key)
{
    return find(key) != nullptr;
}

QStringList KV::keys()
{
    QStringList all = openStore().values.keys();
    std::sort(all.begin(), all.end());
    return all;
}

bool KV::saveSysString(const QString &key, const std::optional<QString> &value, bool encrypt)
{
    return setString(key, value, encrypt);
}

QString KV::getSysString(const QString &key, const QString &def, bool decrypt)
{
    return getString(key, decrypt).value_or(def);
}

void KV::setUserScope(const std::optional<QString> &signedInUserId)
{
    userScopeId() = signedInUserId;
}

const std::optional<QString> &KV::userScope()
{
    return userScopeId();
}

QString KV::userKey(const QString &key, const std::optional<QString> &signedInUserId)
{
    if (!signedInUserId)
        return key;
    return *signedInUserId + QLatin1Char('_') + key;
}

QString KV::userKey(const QString &key)
{
    return userKey(key, userScopeId());
}

bool KV::saveUserString(const QString &key, const std::optional<QString> &value)
{
    return setString(userKey(key), value);
}

std::optional<QString> KV::getUserString(const QString &key)
{
    return getString(userKey(key));
}

QString KV::getUserString(const QString &key, const QString &def)
{
    return getString(userKey(key)).value_or(def);
}

bool KV::saveUserInt(const QString &key, qint64 value)
{
    return setInt(userKey(key), value);
}

std::optional<qint64> KV::getUserInt(const QString &key)
{
    return getInt(userKey(key));
}

qint64 KV::getUserInt(const QString &key, qint64 def)
{
    return getInt(userKey(key)).value_or(def);
}

bool KV::saveUserBool(const QString &key, bool value)
{
    return setBool(userKey(key), value);
}

bool KV::getUserBool(const QString &key, bool def)
{
    return getBool(userKey(key), def);
}

bool KV::removeUser(const QString &key)
{
    return remove(userKey(key));
}

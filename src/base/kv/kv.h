#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// A key was read as a kind other than the one it holds (an integer read as text, ...).
class KvTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Settings that belong with other data (a sign-in, a list's marks) could not be written; thrown
// by those callers, so that the other data is not kept without them.
class KvWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The one settings store of the process: every setting, switch, cached server list, last-used
// choice and refresh stamp.
//
// Values are texts, 64-bit integers or doubles under text keys, all held in memory once the
// store is open; reads are lookups. Every write changes memory at once and rewrites the file
// atomically (QSaveFile), readable by the user only, so a crash never leaves a half-written
// store; a write returns whether the file was written. `Batch` gathers several writes into
// one file write.
//
// Nothing once stored is silently lost: a file that cannot be read, is damaged or is far larger
// than any settings file (`kMaxFileSize`) is moved aside as "settings.json.damaged" (then
// ".damaged.2", ...) and the store starts empty; one that cannot even be moved is left in place
// and never written over in that run. A damaged key file is kept the same way; a missing one is
// noted when a protected value stored before cannot be read for want of it. What happened is
// told once after start-up (`takeOpenNotice`). A write that would make the file larger than the
// limit is refused (false) and its value dropped from memory.
//
// Scopes: system keys are used as given. Per-user keys (`userKey`) are prefixed with the id of
// the signed-in user and "_" while a user AND his login token are present, and used bare
// otherwise. The store does not ask who is signed in: the account manager, which knows, sets
// the user scope (`setUserScope`) whenever the signed-in state changes. Booleans are stored as the
// integers 1 and 0 (only 1 reads true). A null text removes its key. Texts written with `encrypt`
// pass through Encrypt (the installation's key, kept in "settings.key" beside the settings file),
// bound to their key; a damaged or altered protected value throws EncryptError to the reader, and
// one of the earlier form is written again in the current form when it is first read.
//
// A value of another kind in the file (null, a boolean, a list, an object, an integer beyond 64
// bits; none of them written by the store) is kept as it is: it is present (`containsKey`,
// `keys`), stays in the file through later writes, and reading it as any kind throws
// KvTypeError, so that each reader applies its own rule to a damaged value.
//
// Every operation before `init`/`openAt` throws std::logic_error; reading a key as another kind
// than it holds throws KvTypeError.
class KV
{
public:
    static constexpr auto kFileName = "settings.json";
    static constexpr auto kKeyFileName = "settings.key";
    // Real settings files are a few dozen kilobytes.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    // What opening the store could not do as usual.
    struct OpenNotice
    {
        // Where unusable settings or key files were kept ("settings.json.damaged", ...): the
        // store started without them (signed out, no app lock, no pull times).
        QStringList keptCopies;
        // The settings file could be neither read nor moved: changes of this run are not saved.
        bool writesRefused = false;
        // The key file was missing (a new key was made), so the protected values stored before
        // (the sign-in) could not be read: the user starts signed out.
        bool keyFileMissing = false;

        bool operator==(const OpenNotice &) const = default;
    };

    // Opens the store in the application-data folder; later calls do nothing.
    static void init();
    // Opens (or re-opens) the store in `folder`, dropping what was in memory. Tests and
    // portable set-ups use it.
    static void openAt(const QString &folder);
    // Forgets the store (it must be opened again before use).
    static void close();
    static bool isOpen();
    static QString filePath();
    // The notice of the last opening, given once (none when it went well or was taken).
    static std::optional<OpenNotice> takeOpenNotice();

    // Gathers the writes made while it lives into one file write. Nests.
    //
    // A gathering batch (the default) that cannot write the file leaves its values in memory,
    // where the next write of the store saves them. An undoable batch is all or nothing: it keeps
    // the values as they were when it began and puts them back in memory when it ends without
    // `commit` or its commit cannot write the file; `undo` takes back one that was committed.
    class Batch
    {
    public:
        enum class Mode { Gather, Undoable };

        explicit Batch(Mode mode = Mode::Gather);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        // Ends the batch now; whether the file was written (true when nothing changed, and for a
        // batch inside another one, whose end writes it).
        bool commit();
        // An undoable batch only, right after its end or before it: memory holds the values it
        // began with again, and so does the file when its commit had written it (false when that
        // second write fails, or for a gathering batch, which keeps what it wrote).
        bool undo();

    private:
        struct Start;
        std::unique_ptr<Start> start_; // undoable: the values it began with
        bool done_ = false;
        bool wroteFile_ = false;
    };

    // A check run before each write of the file, for tests of a file that refuses some writes:
    // false fails that write as a file that cannot be written does. Empty (the default, and
    // after every opening of the store): every write is tried.
    static void setWriteCheck(std::function<bool()> check);

    // Exact keys.
    static std::optional<QString> getString(const QString &key, bool decrypt = false);
    // A null text removes the key.
    static bool setString(
        const QString &key, const std::optional<QString> &value, bool encrypt = false);
    static std::optional<qint64> getInt(const QString &key);
    static bool setInt(const QString &key, qint64 value);
    // With `def` true an absent key reads true; otherwise whether the stored integer is 1.
    static bool getBool(const QString &key, bool def = false);
    static bool setBool(const QString &key, bool value);
    static std::optional<double> getDouble(const QString &key);
    // A value that is not finite is refused (false).
    static bool setDouble(const QString &key, double value);
    static bool remove(const QString &key);
    static bool containsKey(const QString &key);
    static QStringList keys();

    // System scope (the key as given).
    static bool saveSysString(
        const QString &key, const std::optional<QString> &value, bool encrypt = false);
    static std::optional<QString> getSysString(const QString &key) { return getString(key); }
    static QString getSysString(const QString &key, const QString &def, bool decrypt = false);
    static bool saveSysInt(const QString &key, qint64 value) { return setInt(key, value); }
    static std::optional<qint64> getSysInt(const QString &key) { return getInt(key); }
    static qint64 getSysInt(const QString &key, qint64 def) { return getInt(key).value_or(def); }
    static bool saveSysBool(const QString &key, bool value) { return setBool(key, value); }
    static bool getSysBool(const QString &key, bool defV = false) { return getBool(key, defV); }
    static bool saveSysDouble(const QString &key, double value) { return setDouble(key, value); }
    static std::optional<double> getSysDouble(const QString &key) { return getDouble(key); }

    // Per-user scope. The key's form is fixed at the moment of the call.
    //
    // The signed-in user's id (none while signed out) whose keys the per-user calls name. It
    // lives beside the store, not in it: opening or closing the store keeps it.
    static void setUserScope(const std::optional<QString> &signedInUserId);
    static const std::optional<QString> &userScope();
    // `key` in the scope of `signedInUserId` (none: bare), and in the current scope.
    static QString userKey(const QString &key, const std::optional<QString> &signedInUserId);
    static QString userKey(const QString &key);
    static bool saveUserString(const QString &key, const std::optional<QString> &value);
    static std::optional<QString> getUserString(const QString &key);
    static QString getUserString(const QString &key, const QString &def);
    static bool saveUserInt(const QString &key, qint64 value);
    static std::optional<qint64> getUserInt(const QString &key);
    static qint64 getUserInt(const QString &key, qint64 def);
    static bool saveUserBool(const QString &key, bool value);
    static bool getUserBool(const QString &key, bool def = false);
    static bool removeUser(const QString &key);
};

#pragma once

#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class HttpClient;

// A failure that the object store reported or that ended the transfer: its kind ("response":
// the store answered with an error; "timeout", "network", "cancelled", "unknown"), a code (the
// HTTP status of an answer, else -1) and the message (the store's "error" text, else the
// transfer's error).
struct StorageError
{
    QString type;
    int code = -1;
    QString message;
};

// What one upload gave.
struct StorePutResult
{
    bool ok = false;
    // A failure of the store or the transfer.
    std::optional<StorageError> storageError;
    // Any other failure (the file could not be read, the host is not allowed).
    QString otherError;
    // The store's answer as JSON ({"hash", "key"} on success), or {"error": the failure's text}.
    Json raw = Json::object();
    // The store refused the token (HTTP 401): it must not be used again.
    bool tokenRefused = false;

    // "上传错误，StorageError:type=...;code=...;message=..." or "上传错误，other error: ...";
    // null on success.
    QString errorText() const;
};

// Our client of the cloud object store: one multipart POST per file to the upload host
// (`ImageHostConfig::uploadHost`) with the form fields "token", "key" and "file", over an HTTP
// client of the process (`HttpClient::create`, so it follows the proxy rule). The whole file goes
// in one request; progress comes from the request's upload progress. Only https hosts (and, in
// tests, http on the loopback address) are used.
//
// Clients are shared by the uploads of one token; a client may be dropped while its uploads run.
class ObjectStoreClient
{
public:
    static constexpr int kTimeoutMs = 60000;

    explicit ObjectStoreClient(const QUrl &uploadHost);

    using Progress = std::function<void(double fraction)>;
    // Receives the upload's status names: "Request", "Success", "Error".
    using StatusListener = std::function<void(const QString &status)>;

    // Uploads the file at `filePath` under `key` with `token`. Never throws.
    QCoro::Task<StorePutResult> put(const QString &token, const QString &key,
        const QString &filePath, Progress onProgress, StatusListener onStatus) const;

private:
    std::shared_ptr<HttpClient> http_;
    QUrl uploadHost_;
};

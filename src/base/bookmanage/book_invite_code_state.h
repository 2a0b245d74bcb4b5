#pragma once

#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <optional>

class UserSession;

// The invitation code of one book, as the invitation sheet shows it: asked of the server each
// time the sheet opens (`load`), never kept beyond the sheet. Only the book's owner gets one;
// the server refuses everyone else and the default book (the code is then none and the request
// layer has shown the server's message).
class BookInviteCodeState : public QObject
{
public:
    enum class Status { Loading, Failed, Done };

    BookInviteCodeState(UserSession &session, qint64 bookId, QObject *parent = nullptr);

    StateHolder<Status> status { Status::Loading };
    // Once done: the code, or none when the server refused.
    StateHolder<std::optional<QString>> code;

    void load();
    // Puts the code on the clipboard (with the toast "Copied"); false, doing nothing, while no
    // code has arrived.
    bool copy() const;

private:
    UserSession &session_;
    qint64 bookId_;
};

#pragma once

// A port of 127.0.0.1 on which nothing listens: a server is opened on a free port and closed
// again, so a connection to it is refused at once.

#include <QHostAddress>
#include <QTcpServer>

inline quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

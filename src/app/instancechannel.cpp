/*
 * Lets a later start of the program pass an element name to the running instance over a local
 * socket in a per-user folder. The running side's InstanceServer collects each client's bytes
 * until a NUL, checks that they begin with the request head, answers and disconnects, then emits
 * showRequested with the name. askRunningInstance is the later start's blocking side: it retries
 * the connection while the server is not yet listening, sends the head, the UTF-8 name and a NUL,
 * and waits for the answer, all within one deadline.
 */
#include "instancechannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace quimbly {

namespace {

constexpr QByteArrayView RequestHead = "SHOW ";
constexpr QByteArrayView Answer = "OK";
constexpr char End = '\0';
// No element name comes near this; a client that sends more is not one of ours.
constexpr qsizetype MaxRequest = 64 * 1024;
// A client that connects and then says nothing is dropped after this long.
constexpr std::chrono::milliseconds ClientPatience{10'000};
// The pause between connection attempts while the running instance is not yet listening.
constexpr std::chrono::milliseconds RetryPause{50};

} // namespace

QString instanceSocketPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("quimbly.socket"));
}

InstanceServer::InstanceServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    // Only the same user may connect to the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Several connections may be pending when the signal fires, so all of them are taken here.
        while (QLocalSocket *client = m_server->nextPendingConnection()) {
            serve(client);
        }
    });
}

InstanceServer::~InstanceServer() = default;

std::optional<QString> InstanceServer::listen(const QString &folder)
{
    const QString path = instanceSocketPath(folder);
    // Removes a socket file left at the path, so that listen does not fail because of it.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        return QStringLiteral("сокет %1 не создан (%2)").arg(QDir::toNativeSeparators(path), m_server->errorString());
    }
    return std::nullopt;
}

void InstanceServer::serve(QLocalSocket *client)
{
    // The client deletes itself once disconnected, and its patience timer, a child of it, goes
    // with it.
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    auto *patience = new QTimer(client);
    patience->setSingleShot(true);
    connect(patience, &QTimer::timeout, client, &QLocalSocket::abort);
    patience->start(ClientPatience);

    // One buffer per client, kept alive by the handler that captures it.
    auto buffer = std::make_shared<QByteArray>();
    connect(client, &QLocalSocket::readyRead, this, [this, client, buffer] {
        buffer->append(client->readAll());
        const qsizetype end = buffer->indexOf(End);
        if (end < 0) {
            // No terminator yet: more than MaxRequest bytes without one ends the client; otherwise
            // the handler waits for more.
            if (buffer->size() > MaxRequest) {
                client->abort();
            }
            return;
        }
        const QByteArrayView request = QByteArrayView(*buffer).first(end);
        // For example, "SHOW Fe" followed by a NUL gives end 7, request "SHOW Fe" and name "Fe".
        if (end > MaxRequest || !request.startsWith(RequestHead)) {
            client->abort();
            return;
        }
        const QString name = QString::fromUtf8(request.sliced(RequestHead.size()));
        buffer->clear();
        client->write(Answer.data(), Answer.size());
        client->write(&End, 1);
        client->disconnectFromServer();
        // Showing the article may open a message box; its event loop must not run inside the
        // socket's handler.
        QMetaObject::invokeMethod(
            this, [this, name] { emit showRequested(name); }, Qt::QueuedConnection);
    });
}

std::optional<QString> askRunningInstance(const QString &folder, const QString &name, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    // At least 1 ms, so that an expired deadline never passes 0 or -1, which means waiting
    // forever, to the waits.
    const auto remaining = [&deadline] { return int(std::max<qint64>(1, deadline.remainingTime())); };
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(instanceSocketPath(folder));
        if (socket.waitForConnected(remaining())) {
            break;
        }
        const auto error = socket.error();
        // These two errors mean the server is not listening yet, so the connection is tried again;
        // any other error ends the attempt at once.
        const bool notYet = error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        if (!notYet || deadline.hasExpired()) {
            return QStringLiteral("нет связи с работающим справочником (%1)").arg(socket.errorString());
        }
        socket.abort();
        QThread::msleep(RetryPause.count());
    }

    QByteArray request = RequestHead.toByteArray() + name.toUtf8();
    request.append(End);
    socket.write(request);
    socket.flush();
    QByteArray answer;
    for (;;) {
        answer.append(socket.readAll());
        if (answer.contains(End) || answer.size() > MaxRequest) {
            break;
        }
        // On a timeout, whatever has arrived is read once more before the answer is judged.
        if (deadline.hasExpired() || !socket.waitForReadyRead(remaining())) {
            answer.append(socket.readAll());
            if (!answer.contains(End)) {
                return QStringLiteral("работающий справочник не ответил (%1)").arg(socket.errorString());
            }
            break;
        }
    }
    QByteArray expected = Answer.toByteArray();
    expected.append(End);
    // Only the start of the answer is checked; any bytes after the terminator are ignored.
    if (!answer.startsWith(expected)) {
        return QStringLiteral("работающий справочник ответил не так, как ожидалось");
    }
    return std::nullopt;
}

} // namespace quimbly
